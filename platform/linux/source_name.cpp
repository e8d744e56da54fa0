#include "platform/source_name.h"

namespace velmora {

std::string SourceNameInMessages(std::string_view source) { return std::string(source); }

}  // namespace velmora

#include "platform/file_name_limit.h"

namespace velmora {

FileNameLimit SystemFileNameLimit() { return {FileNameLimit::Unit::kUtf16Units, 255}; }

}  // namespace velmora

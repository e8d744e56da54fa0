#include "platform/file_name_limit.h"

namespace velmora {

FileNameLimit SystemFileNameLimit() { return {FileNameLimit::Unit::kUtf8Bytes, 255}; }

}  // namespace velmora

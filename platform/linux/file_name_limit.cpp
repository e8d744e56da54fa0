/*
 * Linux answers 255 UTF-8 bytes for every folder, without trying names.
 */
#include "platform/file_name_limit.h"

namespace velmora {

FileNameLimit FileNameLimitIn(const std::filesystem::path&) { return {FileNameLimit::Unit::kUtf8Bytes, 255}; }

}  // namespace velmora

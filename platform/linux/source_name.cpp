/*
 * Linux wording for sources in messages: the path as given, and phrases naming a block device.
 */
#include "platform/source_name.h"

namespace velmora {

std::string SourceNameInMessages(std::string_view source) { return std::string(source); }

const char* SourceDeviceKind() { return "a block device"; }

const char* NotASourceText() { return "not a block device or an image file"; }

}  // namespace velmora

#pragma once
#include <string>

#include "ntfs/byte_reader.h"

namespace velmora {

// Converts UTF-16LE bytes to UTF-8, stopping at the first U+0000. An unpaired
// surrogate becomes U+FFFD; an odd trailing byte is ignored.
std::string Utf16LeToUtf8(ByteSpan utf16le);

}  // namespace velmora

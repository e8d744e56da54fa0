#pragma once
#include <cstdint>

#include "platform/byte_reader.h"

namespace velmora {

// The value of a $STANDARD_INFORMATION attribute: the file's four times
// (FILETIMEs, 100 ns intervals since 1601-01-01 UTC) and attribute flags.
struct StandardInformation {
  std::uint64_t creationTime = 0;
  std::uint64_t modificationTime = 0;
  std::uint64_t mftChangeTime = 0;
  std::uint64_t accessTime = 0;
  std::uint32_t fileAttributes = 0;  // ntfs_layout::file_attribute flags
};

// Reads a $STANDARD_INFORMATION value. A value too short for a field leaves
// that field 0.
StandardInformation ParseStandardInformation(ByteSpan value);

}  // namespace velmora

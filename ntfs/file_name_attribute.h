#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "ntfs/layout.h"
#include "platform/byte_reader.h"

namespace velmora {

// The value of a $FILE_NAME attribute: one name of a file, the folder it lies
// in, and the sizes and flags noted beside the name.
struct FileNameAttribute {
  std::uint64_t parentReference = 0;  // entry number in the low 48 bits, sequence number above
  std::uint64_t allocatedSize = 0;
  std::uint64_t realSize = 0;
  std::uint32_t flags = 0;  // ntfs_layout::file_attribute flags
  std::uint8_t nameSpace = ntfs_layout::file_name::kNamespacePosix;
  std::uint8_t nameUnits = 0;
  std::array<std::byte, 2 * ntfs_layout::file_name::kMaxNameUnits> nameBytes{};

  // The name, UTF-16LE, exactly its stated length.
  ByteSpan Name() const { return ByteSpan(nameBytes).first(2 * std::size_t{nameUnits}); }
  bool IsDosName() const { return nameSpace == ntfs_layout::file_name::kNamespaceDos; }
};

// Reads a $FILE_NAME value; nothing when the value is too short for its
// fixed part or for the name it states.
std::optional<FileNameAttribute> ParseFileNameAttribute(ByteSpan value);

}  // namespace velmora

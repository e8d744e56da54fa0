/*
 * Decodes a $FILE_NAME value once the name length and the name have been checked to fit.
 */
#include "ntfs/file_name_attribute.h"

#include <algorithm>

namespace velmora {

namespace file_name_layout = ntfs_layout::file_name;

std::optional<FileNameAttribute> ParseFileNameAttribute(ByteSpan value) {
  const auto units = ReadU8(value, file_name_layout::kNameLength);
  if (!units) return std::nullopt;
  const auto name = SubSpan(value, file_name_layout::kName, 2 * std::size_t{*units});
  if (!name) return std::nullopt;
  FileNameAttribute attribute;
  // These reads go unchecked because the name starts at 0x42, past every fixed field, so a value
  // that holds the name holds them too.
  attribute.parentReference = *ReadU64(value, file_name_layout::kParentReference);
  attribute.allocatedSize = *ReadU64(value, file_name_layout::kAllocatedSize);
  attribute.realSize = *ReadU64(value, file_name_layout::kRealSize);
  attribute.flags = *ReadU32(value, file_name_layout::kFlags);
  attribute.nameSpace = *ReadU8(value, file_name_layout::kNamespace);
  attribute.nameUnits = *units;
  // nameUnits is a u8, at most 255, so the name fits the 510-byte array.
  std::ranges::copy(*name, attribute.nameBytes.begin());
  return attribute;
}

}  // namespace velmora

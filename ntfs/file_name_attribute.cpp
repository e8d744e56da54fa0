#include "ntfs/file_name_attribute.h"

#include <algorithm>

namespace velmora {

namespace layout = ntfs_layout::file_name;

std::optional<FileNameAttribute> ParseFileNameAttribute(ByteSpan value) {
  const auto units = ReadU8(value, layout::kNameLength);
  if (!units) return std::nullopt;
  const auto name = SubSpan(value, layout::kName, 2 * std::size_t{*units});
  if (!name) return std::nullopt;
  FileNameAttribute attribute;
  attribute.parentReference = *ReadU64(value, layout::kParentReference);
  attribute.allocatedSize = *ReadU64(value, layout::kAllocatedSize);
  attribute.realSize = *ReadU64(value, layout::kRealSize);
  attribute.flags = *ReadU32(value, layout::kFlags);
  attribute.nameSpace = *ReadU8(value, layout::kNamespace);
  attribute.nameUnits = *units;
  std::ranges::copy(*name, attribute.nameBytes.begin());
  return attribute;
}

}  // namespace velmora

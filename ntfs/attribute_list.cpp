#include "ntfs/attribute_list.h"

#include "ntfs/layout.h"

namespace velmora {

namespace layout = ntfs_layout::attribute_list_entry;

std::vector<AttributeListEntry> ParseAttributeList(ByteSpan list) {
  std::vector<AttributeListEntry> entries;
  std::size_t offset = 0;
  while (FitsWithin(list.size(), offset, layout::kMinimumSize)) {
    const ByteSpan rest = list.subspan(offset);
    const std::size_t length = *ReadU16(rest, layout::kLength);
    if (length < layout::kMinimumSize || length > rest.size()) break;
    const ByteSpan entryBytes = rest.first(length);
    const auto name = SubSpan(entryBytes, *ReadU8(entryBytes, layout::kNameOffset),
                              2 * std::uint64_t{*ReadU8(entryBytes, layout::kNameLength)});
    if (!name) break;
    AttributeListEntry entry;
    entry.type = *ReadU32(entryBytes, layout::kType);
    entry.name = *name;
    entry.firstVcn = *ReadU64(entryBytes, layout::kFirstVcn);
    entry.recordReference = *ReadU64(entryBytes, layout::kRecordReference);
    entries.push_back(entry);
    offset += length;
  }
  return entries;
}

}  // namespace velmora

/*
 * Splits an $ATTRIBUTE_LIST value into entries by following each entry's own length field. The
 * walk stops quietly at the first entry that is too short, runs past the list, or has a name that
 * does not fit inside it.
 */
#include "ntfs/attribute_list.h"

#include "ntfs/layout.h"

namespace velmora {

namespace list_entry_layout = ntfs_layout::attribute_list_entry;

std::vector<AttributeListEntry> ParseAttributeList(ByteSpan list) {
  std::vector<AttributeListEntry> entries;
  std::size_t offset = 0;
  while (FitsWithin(list.size(), offset, list_entry_layout::kMinimumSize)) {
    const ByteSpan rest = list.subspan(offset);
    const std::size_t length = *ReadU16(rest, list_entry_layout::kLength);
    // A length under the minimum, zero included, would stall the walk or leave header fields
    // outside the entry, so it ends the list.
    if (length < list_entry_layout::kMinimumSize || length > rest.size()) break;
    const ByteSpan entryBytes = rest.first(length);
    const auto name = SubSpan(entryBytes, *ReadU8(entryBytes, list_entry_layout::kNameOffset),
                              2 * std::uint64_t{*ReadU8(entryBytes, list_entry_layout::kNameLength)});
    if (!name) break;
    AttributeListEntry entry;
    entry.type = *ReadU32(entryBytes, list_entry_layout::kType);
    entry.name = *name;
    entry.firstVcn = *ReadU64(entryBytes, list_entry_layout::kFirstVcn);
    entry.recordReference = *ReadU64(entryBytes, list_entry_layout::kRecordReference);
    entries.push_back(entry);
    offset += length;
  }
  return entries;
}

}  // namespace velmora

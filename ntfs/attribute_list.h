#pragma once
#include <cstdint>
#include <vector>

#include "platform/byte_reader.h"

namespace velmora {

// One entry of an $ATTRIBUTE_LIST: where an attribute (or one extent of it) lives.
struct AttributeListEntry {
  std::uint32_t type = 0;
  ByteSpan name;  // UTF-16LE, a view into the list
  std::uint64_t firstVcn = 0;
  std::uint64_t recordReference = 0;
};

// The entries of an attribute list, up to its end or its first malformed entry.
std::vector<AttributeListEntry> ParseAttributeList(ByteSpan list);

}  // namespace velmora

#pragma once
#include <cstdint>
#include <string>

namespace velmora {

// What the list shows of an entry's $FILE_NAME flags, and whether the entry is
// left out of the list (folders, compressed and encrypted files).
struct AttributeVerdict {
  std::string text;
  bool dropped = false;
};

AttributeVerdict DescribeAttributes(std::uint32_t attributes);

}  // namespace velmora

#pragma once
#include <string_view>

namespace velmora {

// Orders device names as people count: runs of digits compare by their
// value, so "sda2" comes before "sda10" and "nvme0n1p9" before "nvme0n1p10".
// Other characters compare by their byte value.
bool NameOrderLess(std::string_view a, std::string_view b);

}  // namespace velmora

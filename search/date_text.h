#pragma once
#include <cstdint>
#include <string>

namespace velmora {

// A FILETIME as the list shows it: local time, "YYYY-MM-DD  hh:mm" with two
// blanks; "0000-00-00  00:00" when the value is no calendar date.
std::string DateText(std::uint64_t utcFileTime);

}  // namespace velmora

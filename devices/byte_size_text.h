#pragma once
#include <cstdint>
#include <string>

namespace velmora {

// A size for people to read, in binary units with one decimal:
// "512 B", "1.5 KiB", "16.0 GiB".
std::string FormatByteSize(std::uint64_t bytes);

}  // namespace velmora

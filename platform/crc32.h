#pragma once
#include <cstdint>

#include "platform/byte_reader.h"

namespace velmora {

// The CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, initial value
// and final XOR 0xFFFFFFFF), the checksum that guards GPT headers and entry
// arrays, and the headers of several archive formats. Crc32Extend carries a running value across several pieces:
// Crc32Extend(Crc32(a), b) == Crc32(a followed by b).
std::uint32_t Crc32(ByteSpan bytes);
std::uint32_t Crc32Extend(std::uint32_t crc, ByteSpan bytes);

}  // namespace velmora

#pragma once
#include <cstdint>
#include <string>

#include "platform/byte_reader.h"

namespace velmora {

// Bytes as the preview shows any file on request: a line of 16 bytes each,
// "00000010  48 65 6C 6C 6F 20 ...  Hello ...", the offset from `firstOffset`
// in hex, then the bytes in hex, then each printable ASCII byte as itself and
// every other as '.'.
std::string HexLines(ByteSpan bytes, std::uint64_t firstOffset = 0);

inline constexpr std::size_t kHexLineBytes = 16;

}  // namespace velmora

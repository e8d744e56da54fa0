/*
 * Computes CRC-32 one byte at a time from a 256-entry table built at compile time. Each entry is
 * the result of shifting one byte value through the reflected polynomial.
 */
#include "platform/crc32.h"

#include <array>

namespace velmora {

namespace {

constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320U;

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < table.size(); ++i) {
    std::uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1U) ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
    table[i] = value;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::uint32_t Crc32Extend(std::uint32_t crc, ByteSpan bytes) {
  // Inverting on entry and on exit makes the returned value the finished CRC, which can also be
  // passed back in to resume; Crc32 starts from 0, whose inverse is all ones.
  std::uint32_t state = ~crc;
  for (const std::byte b : bytes) state = kTable[(state ^ std::to_integer<std::uint32_t>(b)) & 0xFFU] ^ (state >> 8);
  return ~state;
}

std::uint32_t Crc32(ByteSpan bytes) { return Crc32Extend(0, bytes); }

}  // namespace velmora

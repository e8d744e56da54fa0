/*
 * Provides the non-inline byte-span helpers: little-endian reads of any width up to eight bytes,
 * with optional sign extension, an ASCII match, and a bounds-checked 16-bit write. Each helper
 * gives nothing, false or no write at all, rather than touch bytes outside the span.
 */
#include "platform/byte_reader.h"

#include <cstring>

namespace velmora {

std::optional<std::uint64_t> ReadUnsignedOfWidth(ByteSpan bytes, std::size_t offset, std::size_t width) {
  // A width above 8 would shift bytes past the 64-bit value.
  if (width > 8 || !FitsWithin(bytes.size(), offset, width)) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value |= static_cast<std::uint64_t>(std::to_integer<unsigned>(bytes[offset + i])) << (8 * i);
  }
  return value;
}

std::optional<std::int64_t> ReadSignedOfWidth(ByteSpan bytes, std::size_t offset, std::size_t width) {
  const auto raw = ReadUnsignedOfWidth(bytes, offset, width);
  if (!raw) return std::nullopt;
  // Width 0 returns here, since 8*width-1 would otherwise wrap and shift by an out-of-range
  // amount.
  if (width == 0) return 0;
  std::uint64_t value = *raw;
  // For example, width 2 with 0xFF80 has its top bit set, so the upper bytes are filled with ones,
  // giving -128.
  if (width < 8 && (value >> (8 * width - 1)) & 1U) value |= ~std::uint64_t{0} << (8 * width);
  return static_cast<std::int64_t>(value);
}

bool HasAsciiAt(ByteSpan bytes, std::size_t offset, const char* text) {
  const std::size_t length = std::strlen(text);
  if (!FitsWithin(bytes.size(), offset, length)) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (bytes[offset + i] != static_cast<std::byte>(text[i])) return false;
  }
  return true;
}

void WriteU16(MutableByteSpan bytes, std::size_t offset, std::uint16_t value) {
  // A write that does not fit is silently skipped.
  if (!FitsWithin(bytes.size(), offset, 2)) return;
  bytes[offset] = static_cast<std::byte>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::byte>(value >> 8);
}

}  // namespace velmora

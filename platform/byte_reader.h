#pragma once
// Bounds-checked little-endian reads over a byte span. Every read that would
// reach past the end gives an empty optional instead of touching the bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

namespace velmora {

using ByteSpan = std::span<const std::byte>;
using MutableByteSpan = std::span<std::byte>;

// True when [offset, offset + length) lies within a buffer of `size` bytes.
constexpr bool FitsWithin(std::uint64_t size, std::uint64_t offset, std::uint64_t length) {
  return offset <= size && length <= size - offset;
}

template <typename T>
std::optional<T> ReadLE(ByteSpan bytes, std::size_t offset) {
  static_assert(std::is_unsigned_v<T>);
  if (!FitsWithin(bytes.size(), offset, sizeof(T))) return std::nullopt;
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value = static_cast<T>(value | (static_cast<T>(std::to_integer<unsigned>(bytes[offset + i])) << (8 * i)));
  }
  return value;
}

// The same for big-endian numbers, as most file formats store them.
template <typename T>
std::optional<T> ReadBE(ByteSpan bytes, std::size_t offset) {
  static_assert(std::is_unsigned_v<T>);
  if (!FitsWithin(bytes.size(), offset, sizeof(T))) return std::nullopt;
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value = static_cast<T>((static_cast<std::uint64_t>(value) << 8) | std::to_integer<unsigned>(bytes[offset + i]));
  }
  return value;
}

inline std::optional<std::uint8_t> ReadU8(ByteSpan b, std::size_t o) { return ReadLE<std::uint8_t>(b, o); }
inline std::optional<std::uint16_t> ReadU16(ByteSpan b, std::size_t o) { return ReadLE<std::uint16_t>(b, o); }
inline std::optional<std::uint32_t> ReadU32(ByteSpan b, std::size_t o) { return ReadLE<std::uint32_t>(b, o); }
inline std::optional<std::uint64_t> ReadU64(ByteSpan b, std::size_t o) { return ReadLE<std::uint64_t>(b, o); }
inline std::optional<std::uint16_t> ReadU16BE(ByteSpan b, std::size_t o) { return ReadBE<std::uint16_t>(b, o); }
inline std::optional<std::uint32_t> ReadU32BE(ByteSpan b, std::size_t o) { return ReadBE<std::uint32_t>(b, o); }
inline std::optional<std::uint64_t> ReadU64BE(ByteSpan b, std::size_t o) { return ReadBE<std::uint64_t>(b, o); }

// Reads a little-endian number `width` bytes wide (0 to 8), zero-extended.
std::optional<std::uint64_t> ReadUnsignedOfWidth(ByteSpan bytes, std::size_t offset, std::size_t width);
// The same, sign-extended from the top bit of its last byte.
std::optional<std::int64_t> ReadSignedOfWidth(ByteSpan bytes, std::size_t offset, std::size_t width);

// The sub-span [offset, offset + length), or nothing when it does not fit.
inline std::optional<ByteSpan> SubSpan(ByteSpan bytes, std::uint64_t offset, std::uint64_t length) {
  if (!FitsWithin(bytes.size(), offset, length)) return std::nullopt;
  return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

// True when `bytes` holds the ASCII text `text` at `offset`.
bool HasAsciiAt(ByteSpan bytes, std::size_t offset, const char* text);

void WriteU16(MutableByteSpan bytes, std::size_t offset, std::uint16_t value);

inline bool CheckedAdd(std::uint64_t a, std::uint64_t b, std::uint64_t& sum) {
  return !__builtin_add_overflow(a, b, &sum);
}
inline bool CheckedMul(std::uint64_t a, std::uint64_t b, std::uint64_t& product) {
  return !__builtin_mul_overflow(a, b, &product);
}

}  // namespace velmora

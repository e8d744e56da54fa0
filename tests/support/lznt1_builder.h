#pragma once
// Builds LZNT1 chunks by hand for tests: stored chunks, and compressed ones
// token by token, with back-references given as the raw u16 the format
// stores (each test works the displacement/length split out itself).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace velmora::testing {

using ChunkBytes = std::vector<std::byte>;

inline ChunkBytes TextBytes(std::string_view text) {
  ChunkBytes b;
  for (const char c : text) b.push_back(static_cast<std::byte>(c));
  return b;
}

inline ChunkBytes Join(std::initializer_list<ChunkBytes> parts) {
  ChunkBytes out;
  for (const ChunkBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline ChunkBytes LittleEndian16(std::uint16_t v) {
  return {static_cast<std::byte>(v & 0xFF), static_cast<std::byte>(v >> 8)};
}

// A chunk whose data is stored as it is: signature 3, size - 1 in the low bits.
inline ChunkBytes StoredChunk(const ChunkBytes& data) {
  return Join({LittleEndian16(static_cast<std::uint16_t>(0x3000 | (data.size() - 1))), data});
}

// The tokens of a compressed chunk, with a flag byte before each group of eight.
class ChunkTokens {
 public:
  ChunkTokens& Literals(std::string_view text) {
    for (const char c : text) Add(false, {static_cast<std::byte>(c)});
    return *this;
  }
  ChunkTokens& Reference(std::uint16_t token) {
    Add(true, LittleEndian16(token));
    return *this;
  }
  // A byte placed as it is, for bodies no well-formed token sequence gives.
  ChunkTokens& RawByte(std::uint8_t value) {
    body_.push_back(static_cast<std::byte>(value));
    return *this;
  }
  // The chunk: header (compressed, signature 3, size - 1) and body.
  ChunkBytes Chunk() const {
    return Join({LittleEndian16(static_cast<std::uint16_t>(0xB000 | (body_.size() - 1))), body_});
  }

 private:
  void Add(bool reference, const ChunkBytes& bytes) {
    if (count_ % 8 == 0) {
      flagAt_ = body_.size();
      body_.push_back(std::byte{0});
    }
    if (reference) body_[flagAt_] |= static_cast<std::byte>(1U << (count_ % 8));
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    ++count_;
  }
  ChunkBytes body_;
  std::size_t flagAt_ = 0;
  std::size_t count_ = 0;
};

}  // namespace velmora::testing

#pragma once
// Follows a deflate stream (RFC 1951) to its end without inflating it: the
// blocks' headers and Huffman codes are read and every symbol decoded, but
// nothing is written out; the uncompressed bytes are only counted. The
// containers that store no compressed size (a gzip member, a ZIP entry with
// a data descriptor) learn from it where the stream ends. Codes that are not
// prefix codes, a missing end-of-block code, a distance reaching before the
// stream's first byte, a stored block whose length check fails: the stream
// is broken.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/byte_reader.h"

namespace velmora::carving {

class DeflateScanner {
 public:
  enum class Result { kGoingOn, kEnded, kBroken };

  // Takes the next bytes of the stream. After kEnded, Used() bytes of these
  // were taken, and Tail() holds bytes read ahead past the stream's end
  // (from these or earlier ones), which come before the bytes not used.
  Result Scan(ByteSpan bytes);

  std::size_t Used() const { return used_; }
  ByteSpan Tail() const { return ByteSpan(tail_.data(), tail_size_); }
  // The uncompressed bytes counted so far.
  std::uint64_t OutputBytes() const { return out_; }
  // The stream's compressed length, once ended.
  std::uint64_t InputBytes() const { return in_; }

  // One decoding table entry: a symbol's meaning and its code's length.
  struct Entry {
    std::uint16_t value = 0;   // a literal, a length or distance base, or a subtable's start
    std::uint8_t length = 0;   // the bits this entry's code takes (beyond the primary bits in a subtable)
    std::uint8_t info = 0;     // the extra bits of a length or distance, or one of the kinds below
  };

  // Entries for the literal/length code, the distance code, and the code
  // that codes the lengths: primary tables indexed by their first bits, and
  // subtables for the longer codes.
  static constexpr unsigned kLitLenPrimaryBits = 11;
  static constexpr unsigned kDistPrimaryBits = 9;
  static constexpr std::size_t kLitLenEntries = (1U << kLitLenPrimaryBits) + 288 * (1U << (15 - kLitLenPrimaryBits));
  static constexpr std::size_t kDistEntries = (1U << kDistPrimaryBits) + 32 * (1U << (15 - kDistPrimaryBits));
  static constexpr std::size_t kCodeLengthEntries = 1U << 7;

 private:
  enum class Stage { kBlockHeader, kStoredLengths, kStoredData, kTableSizes, kCodeLengthCodes, kCodeLengths,
                     kCodes, kDone };

  bool Pull(unsigned wanted, const std::byte*& p, const std::byte* end);
  void Drop(unsigned count);
  bool BlockHeader(const std::byte*& p, const std::byte* end);
  bool StoredLengths(const std::byte*& p, const std::byte* end);
  bool StoredData(const std::byte*& p, const std::byte* end);
  bool TableSizes(const std::byte*& p, const std::byte* end);
  bool CodeLengthCodes(const std::byte*& p, const std::byte* end);
  bool CodeLengths(const std::byte*& p, const std::byte* end);
  bool Codes(const std::byte*& p, const std::byte* end);
  void EndBlock();
  bool Fail();

  Stage stage_ = Stage::kBlockHeader;
  Result result_ = Result::kGoingOn;
  std::uint64_t bits_ = 0;      // bits read ahead, the next one lowest
  unsigned count_ = 0;          // how many of them are valid
  bool final_block_ = false;
  std::uint64_t out_ = 0;
  std::uint64_t in_ = 0;        // bytes taken into bits_ over all calls
  std::uint64_t stored_left_ = 0;
  unsigned literal_codes_ = 0;
  unsigned distance_codes_ = 0;
  unsigned length_codes_ = 0;
  unsigned lengths_read_ = 0;
  std::array<std::uint8_t, 320> lengths_{};
  std::array<Entry, kCodeLengthEntries> code_length_table_{};
  std::array<Entry, kLitLenEntries> litlen_table_{};
  std::array<Entry, kDistEntries> dist_table_{};
  // The tables of the block being read: this scanner's own, or the fixed code's.
  const Entry* litlen_ = nullptr;
  const Entry* dist_ = nullptr;
  std::size_t used_ = 0;
  std::array<std::byte, 8> tail_{};
  std::size_t tail_size_ = 0;
};

}  // namespace velmora::carving

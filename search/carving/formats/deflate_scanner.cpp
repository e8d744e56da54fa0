/*
 * Checks a deflate stream without producing its output, walking block headers, stored blocks and
 * Huffman-coded blocks while counting output bytes and the input the stream takes. Scan can be fed
 * successive pieces: stage, bit buffer, code lengths and tables persist in members, so a header or
 * symbol cut at a piece's end is finished on the next call. Each stage method returns true to let
 * Scan run the next stage, false when it needs more input or has called Fail. Symbols decode
 * through two-level tables from BuildTable; matches are checked against the output count but never
 * copied.
 */
#include "search/carving/formats/deflate_scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velmora::carving {
namespace {

using Entry = DeflateScanner::Entry;

// Kinds of table entries, beside the extra bits (0 to 13) of a length or
// distance.
constexpr std::uint8_t kLiteral = 0x40;
constexpr std::uint8_t kEndOfBlock = 0x41;
constexpr std::uint8_t kSubtable = 0x80;
// Every kind is at or above kLiteral and every extra-bit count is below it, so Codes tells a
// length or distance from the rest with one comparison.
constexpr std::uint8_t kInvalid = 0xFF;

constexpr unsigned kMaxCodeBits = 15;
constexpr unsigned kCodeLengthBits = 7;
constexpr unsigned kEndOfBlockSymbol = 256;
constexpr unsigned kLitLenSymbols = 288;
constexpr unsigned kDistSymbols = 32;
constexpr unsigned kMaxLiteralCodes = 286;
constexpr unsigned kMaxDistanceCodes = 30;

// Block header: the final flag and the block type.
constexpr unsigned kBlockHeaderBits = 3;
constexpr unsigned kStoredBlock = 0;
constexpr unsigned kFixedBlock = 1;
constexpr unsigned kDynamicBlock = 2;
// A stored block's LEN and NLEN.
constexpr unsigned kStoredLengthBits = 32;
// A dynamic block's HLIT (5 bits), HDIST (5) and HCLEN (4).
constexpr unsigned kTableSizeBits = 14;
constexpr unsigned kCodeLengthCodeBits = 3;
// The most bits a code-length symbol takes with its repeat count, and a
// length with its distance, extra bits included.
constexpr unsigned kMaxCodeLengthSymbolBits = 7 + 7;
// 15 + 5 + 15 + 13 = 48: the longest lit/len code with its extra bits and the longest distance
// code with its extra bits, below the 56 bits Refill tops up to.
constexpr unsigned kMaxMatchBits = 15 + 5 + 15 + 13;

// Code-length symbols: copy the previous length, or repeat zero.
constexpr unsigned kRepeatPrevious = 16;
constexpr unsigned kRepeatZeroShort = 17;
constexpr unsigned kRepeatZeroLong = 18;

// Indexed by length symbol minus 257: symbol 265 is index 8, base 11 with one extra bit, so
// lengths 11 and 12.
constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistBase{1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                  33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};

enum class CodeKind { kCodeLengths, kLitLen, kDistance };

// Packs a decoded symbol as {value, bits to drop at this table level, kind}: lengths and distances
// carry their base and extra-bit count, code-length symbols carry the symbol with kind 0.
Entry SymbolEntry(CodeKind kind, unsigned symbol, unsigned length) {
  const auto bits = static_cast<std::uint8_t>(length);
  switch (kind) {
    case CodeKind::kCodeLengths: return {static_cast<std::uint16_t>(symbol), bits, 0};
    case CodeKind::kLitLen:
      if (symbol < kEndOfBlockSymbol) return {static_cast<std::uint16_t>(symbol), bits, kLiteral};
      if (symbol == kEndOfBlockSymbol) return {0, bits, kEndOfBlock};
      if (symbol - kEndOfBlockSymbol - 1 < kLengthBase.size()) {
        const unsigned i = symbol - kEndOfBlockSymbol - 1;
        return {kLengthBase[i], bits, kLengthExtra[i]};
      }
      return {0, bits, kInvalid};
    case CodeKind::kDistance:
      if (symbol < kDistBase.size()) return {kDistBase[symbol], bits, kDistExtra[symbol]};
      return {0, bits, kInvalid};
  }
  return {0, bits, kInvalid};
}

// Deflate packs Huffman codes from their top bit while the buffer is read from its low bit, so a
// code indexes the table reversed: 110 of length 3 becomes 011.
unsigned Reverse(unsigned code, unsigned length) {
  unsigned reversed = 0;
  for (unsigned i = 0; i < length; ++i) {
    reversed = (reversed << 1) | (code & 1U);
    code >>= 1;
  }
  return reversed;
}

// Builds the decoding table of the canonical Huffman code with these code
// lengths. False when they make no usable prefix code: over-subscribed, or
// incomplete where deflate allows it only for a single one-bit code.
bool BuildTable(const std::uint8_t* lengths, unsigned symbols, CodeKind kind, unsigned primaryBits, Entry* table,
                std::size_t capacity) {
  std::array<unsigned, kMaxCodeBits + 1> count{};
  for (unsigned s = 0; s < symbols; ++s) ++count[lengths[s]];
  count[0] = 0;
  unsigned maxLength = 0;
  int left = 1;
  for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
    if (count[length] != 0) maxLength = length;
    // `left` is the number of codes still free at this length; e.g. lengths {1, 2, 2} leave 2-1 =
    // 1 then 2-2 = 0, a complete code, while a negative value means over-subscribed.
    left = left * 2 - static_cast<int>(count[length]);
    if (left < 0) return false;
  }
  // An incomplete code passes only for lit/len and distance codes no longer than one bit, which
  // includes a code with no symbols at all.
  if (left > 0 && (kind == CodeKind::kCodeLengths || maxLength > 1)) return false;
  const std::size_t primary = std::size_t{1} << primaryBits;
  std::fill(table, table + primary, Entry{0, 0, kInvalid});
  std::array<unsigned, kMaxCodeBits + 1> next{};
  for (unsigned length = 1, code = 0; length <= kMaxCodeBits; ++length) {
    // Canonical first code of each length: the previous length's first code plus its count,
    // shifted left; all 32 fixed distance codes have length 5 and start at code 0.
    code = (code + count[length - 1]) << 1;
    next[length] = code;
  }
  const unsigned subBits = maxLength > primaryBits ? maxLength - primaryBits : 0;
  std::size_t used = primary;
  for (unsigned symbol = 0; symbol < symbols; ++symbol) {
    const unsigned length = lengths[symbol];
    if (length == 0) continue;
    const unsigned reversed = Reverse(next[length]++, length);
    if (length <= primaryBits) {
      const Entry entry = SymbolEntry(kind, symbol, length);
      // A code of length L fits every slot whose low L bits are its reversed code, stepping by
      // 2^L, so 2^(primaryBits - L) slots share it.
      for (std::size_t i = reversed; i < primary; i += std::size_t{1} << length) table[i] = entry;
      continue;
    }
    // Longer codes sharing the same low primaryBits bits share one subtable; the link keeps the
    // subtable's offset in `value` and its width in `length`.
    Entry& link = table[reversed & (primary - 1)];
    if (link.info != kSubtable) {
      if (used + (std::size_t{1} << subBits) > capacity) return false;
      link = {static_cast<std::uint16_t>(used), static_cast<std::uint8_t>(subBits), kSubtable};
      std::fill(table + used, table + used + (std::size_t{1} << subBits), Entry{0, 0, kInvalid});
      used += std::size_t{1} << subBits;
    }
    const Entry entry = SymbolEntry(kind, symbol, length - primaryBits);
    for (std::size_t i = reversed >> primaryBits; i < (std::size_t{1} << subBits);
         i += std::size_t{1} << (length - primaryBits)) {
      table[link.value + i] = entry;
    }
  }
  return true;
}

// The fixed code's tables, built once.
struct FixedTables {
  std::array<Entry, DeflateScanner::kLitLenEntries> litlen{};
  std::array<Entry, DeflateScanner::kDistEntries> dist{};
  FixedTables() {
    // Deflate's fixed code: lit/len symbols 0-143 take 8 bits, 144-255 take 9, 256-279 take 7 and
    // 280-287 take 8; all distances take 5.
    std::array<std::uint8_t, kLitLenSymbols> lengths{};
    std::fill(lengths.begin(), lengths.begin() + 144, std::uint8_t{8});
    std::fill(lengths.begin() + 144, lengths.begin() + 256, std::uint8_t{9});
    std::fill(lengths.begin() + 256, lengths.begin() + 280, std::uint8_t{7});
    std::fill(lengths.begin() + 280, lengths.end(), std::uint8_t{8});
    BuildTable(lengths.data(), kLitLenSymbols, CodeKind::kLitLen, DeflateScanner::kLitLenPrimaryBits, litlen.data(),
               litlen.size());
    std::array<std::uint8_t, kDistSymbols> distLengths{};
    distLengths.fill(5);
    BuildTable(distLengths.data(), kDistSymbols, CodeKind::kDistance, DeflateScanner::kDistPrimaryBits, dist.data(),
               dist.size());
  }
};

const FixedTables& Fixed() {
  static const FixedTables tables;
  return tables;
}

std::uint64_t LoadLittleEndian64(const std::byte* p) {
  std::uint64_t value = 0;
  // memcpy reads the eight bytes at any alignment; the swap on big-endian hosts keeps the first
  // input byte in the low bits.
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

// Tops the bit buffer up to at least 56 bits where the input allows: eight
// bytes at once while that many remain, then one by one. Bits above `count`
// are either zero or the input's next bits, so loading them again is harmless.
inline void Refill(std::uint64_t& bits, unsigned& count, const std::byte*& p, const std::byte* end) {
  if (end - p >= 8) {
    bits |= LoadLittleEndian64(p) << count;
    // Takes the whole bytes that fit above `count` within 64 bits: at count 10 it takes (53 >> 3)
    // = 6 bytes, leaving 58 bits.
    const unsigned taken = (63 - count) >> 3;
    p += taken;
    count += 8 * taken;
    return;
  }
  while (count <= 56 && p < end) {
    bits |= std::uint64_t{std::to_integer<std::uint8_t>(*p++)} << count;
    count += 8;
  }
}

inline std::uint64_t LowBits(std::uint64_t bits, unsigned count) { return bits & ((std::uint64_t{1} << count) - 1); }

}  // namespace

DeflateScanner::Result DeflateScanner::Scan(ByteSpan bytes) {
  const std::byte* p = bytes.data();
  const std::byte* const end = p + bytes.size();
  bool more = true;
  while (more) {
    switch (stage_) {
      case Stage::kBlockHeader: more = BlockHeader(p, end); break;
      case Stage::kStoredLengths: more = StoredLengths(p, end); break;
      case Stage::kStoredData: more = StoredData(p, end); break;
      case Stage::kTableSizes: more = TableSizes(p, end); break;
      case Stage::kCodeLengthCodes: more = CodeLengthCodes(p, end); break;
      case Stage::kCodeLengths: more = CodeLengths(p, end); break;
      case Stage::kCodes: more = Codes(p, end); break;
      case Stage::kDone: more = false; break;
    }
  }
  // used_ counts this call's bytes; on a final block, the whole bytes read past the stream into
  // the bit buffer are taken off in_ so it ends at the stream's last byte.
  used_ = static_cast<std::size_t>(p - bytes.data());
  in_ += used_;
  if (result_ == Result::kEnded) in_ -= tail_size_;
  return result_;
}

bool DeflateScanner::Pull(unsigned wanted, const std::byte*& p, const std::byte* end) {
  if (count_ < wanted) Refill(bits_, count_, p, end);
  return count_ >= wanted;
}

void DeflateScanner::Drop(unsigned count) {
  bits_ >>= count;
  count_ -= count;
}

bool DeflateScanner::Fail() {
  stage_ = Stage::kDone;
  result_ = Result::kBroken;
  return false;
}

bool DeflateScanner::BlockHeader(const std::byte*& p, const std::byte* end) {
  if (!Pull(kBlockHeaderBits, p, end)) return false;
  // Bits are read from the low end: bit 0 is the final flag, bits 1-2 the type, and type 3 fails.
  final_block_ = (bits_ & 1U) != 0;
  const auto type = static_cast<unsigned>((bits_ >> 1) & 3U);
  Drop(kBlockHeaderBits);
  if (type == kStoredBlock) {
    stage_ = Stage::kStoredLengths;
  } else if (type == kFixedBlock) {
    litlen_ = Fixed().litlen.data();
    dist_ = Fixed().dist.data();
    stage_ = Stage::kCodes;
  } else if (type == kDynamicBlock) {
    stage_ = Stage::kTableSizes;
  } else {
    return Fail();
  }
  return true;
}

bool DeflateScanner::StoredLengths(const std::byte*& p, const std::byte* end) {
  // Stored lengths start on a byte boundary; bits are buffered in whole bytes, so count_ % 8 is
  // the rest of the partial byte, and a rerun after a failed Pull drops nothing.
  Drop(count_ % 8);
  if (!Pull(kStoredLengthBits, p, end)) return false;
  const auto length = static_cast<std::uint16_t>(bits_);
  const auto check = static_cast<std::uint16_t>(bits_ >> 16);
  Drop(kStoredLengthBits);
  // NLEN must be LEN's ones' complement: LEN 0x0005 needs NLEN 0xFFFA.
  if (length != static_cast<std::uint16_t>(~check)) return Fail();
  stored_left_ = length;
  stage_ = Stage::kStoredData;
  return true;
}

bool DeflateScanner::StoredData(const std::byte*& p, const std::byte* end) {
  // Stored bytes already in the bit buffer are used first; the rest are stepped over in the input
  // without being read.
  const std::uint64_t buffered = std::min<std::uint64_t>(stored_left_, count_ / 8);
  Drop(static_cast<unsigned>(buffered * 8));
  stored_left_ -= buffered;
  out_ += buffered;
  if (stored_left_ > 0) {
    bits_ = 0;   // the bytes looked at ahead are skipped below
    const auto skip = static_cast<std::size_t>(std::min<std::uint64_t>(stored_left_, static_cast<std::uint64_t>(end - p)));
    p += skip;
    stored_left_ -= skip;
    out_ += skip;
    if (stored_left_ > 0) return false;
  }
  EndBlock();
  return true;
}

bool DeflateScanner::TableSizes(const std::byte*& p, const std::byte* end) {
  if (!Pull(kTableSizeBits, p, end)) return false;
  // HLIT, HDIST and HCLEN store counts less 257, 1 and 4; HLIT can name up to 288 codes and HDIST
  // 32, past the 286 and 30 allowed.
  literal_codes_ = static_cast<unsigned>(bits_ & 31U) + 257;
  distance_codes_ = static_cast<unsigned>((bits_ >> 5) & 31U) + 1;
  length_codes_ = static_cast<unsigned>((bits_ >> 10) & 15U) + 4;
  Drop(kTableSizeBits);
  if (literal_codes_ > kMaxLiteralCodes || distance_codes_ > kMaxDistanceCodes) return Fail();
  lengths_.fill(0);
  lengths_read_ = 0;
  stage_ = Stage::kCodeLengthCodes;
  return true;
}

bool DeflateScanner::CodeLengthCodes(const std::byte*& p, const std::byte* end) {
  for (; lengths_read_ < length_codes_; ++lengths_read_) {
    if (!Pull(kCodeLengthCodeBits, p, end)) return false;
    lengths_[kCodeLengthOrder[lengths_read_]] = static_cast<std::uint8_t>(bits_ & 7U);
    Drop(kCodeLengthCodeBits);
  }
  if (!BuildTable(lengths_.data(), kCodeLengthOrder.size(), CodeKind::kCodeLengths, kCodeLengthBits,
                  code_length_table_.data(), code_length_table_.size())) {
    return Fail();
  }
  // The lit/len and distance lengths are read as one run of HLIT + HDIST entries, so a repeat can
  // run from one into the other.
  lengths_.fill(0);
  lengths_read_ = 0;
  stage_ = Stage::kCodeLengths;
  return true;
}

bool DeflateScanner::CodeLengths(const std::byte*& p, const std::byte* end) {
  const unsigned total = literal_codes_ + distance_codes_;
  while (lengths_read_ < total) {
    if (!Pull(kMaxCodeLengthSymbolBits, p, end)) return false;
    // The code-length code has no code past 7 bits, so its table has no subtables and one lookup
    // decodes.
    const Entry entry = code_length_table_[LowBits(bits_, kCodeLengthBits)];
    if (entry.info == kInvalid) return Fail();
    Drop(entry.length);
    unsigned repeat = 1;
    std::uint8_t value = 0;
    if (entry.value < kRepeatPrevious) {
      value = static_cast<std::uint8_t>(entry.value);
    } else if (entry.value == kRepeatPrevious) {
      if (lengths_read_ == 0) return Fail();
      value = lengths_[lengths_read_ - 1];
      // 16 copies the previous length 3-6 times (2 extra bits), 17 writes 3-10 zeros (3 bits) and
      // 18 writes 11-138 zeros (7 bits); `value` stays 0 for the last two.
      repeat = 3 + static_cast<unsigned>(LowBits(bits_, 2));
      Drop(2);
    } else if (entry.value == kRepeatZeroShort) {
      repeat = 3 + static_cast<unsigned>(LowBits(bits_, 3));
      Drop(3);
    } else if (entry.value == kRepeatZeroLong) {
      repeat = 11 + static_cast<unsigned>(LowBits(bits_, 7));
      Drop(7);
    }
    if (lengths_read_ + repeat > total) return Fail();
    std::fill(lengths_.begin() + lengths_read_, lengths_.begin() + lengths_read_ + repeat, value);
    lengths_read_ += repeat;
  }
  if (lengths_[kEndOfBlockSymbol] == 0) return Fail();
  if (!BuildTable(lengths_.data(), literal_codes_, CodeKind::kLitLen, kLitLenPrimaryBits, litlen_table_.data(),
                  litlen_table_.size()) ||
      !BuildTable(lengths_.data() + literal_codes_, distance_codes_, CodeKind::kDistance, kDistPrimaryBits,
                  dist_table_.data(), dist_table_.size())) {
    return Fail();
  }
  litlen_ = litlen_table_.data();
  dist_ = dist_table_.data();
  stage_ = Stage::kCodes;
  return true;
}

// The inner loop: each literal, length and distance decoded and skipped, with
// the bit buffer kept in registers. A symbol is decoded only with enough bits
// for the longest match at hand, so nothing is undone at a chunk's end.
bool DeflateScanner::Codes(const std::byte*& p, const std::byte* end) {
  std::uint64_t bits = bits_;
  unsigned count = count_;
  std::uint64_t out = out_;
  const Entry* const litlen = litlen_;
  const Entry* const dist = dist_;
  bool ended = false;
  bool broken = false;
  for (;;) {
    // With 48 bits needed per symbol, the last symbols wait for more input and can load bits past
    // the stream, which EndBlock gives back.
    if (count < kMaxMatchBits) {
      Refill(bits, count, p, end);
      if (count < kMaxMatchBits) break;
    }
    Entry entry = litlen[LowBits(bits, kLitLenPrimaryBits)];
    if (entry.info == kSubtable) {
      bits >>= kLitLenPrimaryBits;
      count -= kLitLenPrimaryBits;
      entry = litlen[entry.value + LowBits(bits, entry.length)];
    }
    bits >>= entry.length;
    count -= entry.length;
    if (entry.info == kLiteral) {
      ++out;
      continue;
    }
    // Past a literal, an entry at or above kLiteral is end-of-block or kInvalid; an invalid one
    // breaks the stream.
    if (entry.info >= kLiteral) {
      ended = entry.info == kEndOfBlock;
      broken = !ended;
      break;
    }
    // Length is the base plus its extra bits: symbol 266 has base 13 and one extra bit, so 13 or
    // 14.
    const std::uint64_t length = entry.value + LowBits(bits, entry.info);
    bits >>= entry.info;
    count -= entry.info;
    Entry distance = dist[LowBits(bits, kDistPrimaryBits)];
    if (distance.info == kSubtable) {
      bits >>= kDistPrimaryBits;
      count -= kDistPrimaryBits;
      distance = dist[distance.value + LowBits(bits, distance.length)];
    }
    if (distance.info >= kLiteral) {
      broken = true;
      break;
    }
    bits >>= distance.length;
    count -= distance.length;
    const std::uint64_t back = distance.value + LowBits(bits, distance.info);
    bits >>= distance.info;
    count -= distance.info;
    // Nothing is kept of the output, so a match is checked only for reaching back before the
    // stream's first byte.
    if (back > out) {
      broken = true;
      break;
    }
    out += length;
  }
  // The locals are written back on every exit, so a break for more input resumes at the same
  // symbol.
  bits_ = bits;
  count_ = count;
  out_ = out;
  if (broken) return Fail();
  if (!ended) return false;
  EndBlock();
  return true;
}

void DeflateScanner::EndBlock() {
  if (!final_block_) {
    stage_ = Stage::kBlockHeader;
    return;
  }
  // After the final block, the partial byte is dropped and the whole bytes still buffered, read
  // past the stream's end, are kept in tail_ lowest first; Scan takes them off in_.
  Drop(count_ % 8);
  tail_size_ = count_ / 8;
  for (std::size_t i = 0; i < tail_size_; ++i) tail_[i] = static_cast<std::byte>(bits_ >> (8 * i));
  stage_ = Stage::kDone;
  result_ = Result::kEnded;
}

}  // namespace velmora::carving

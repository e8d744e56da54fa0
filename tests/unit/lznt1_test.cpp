/*
 * Runs DecompressLznt1 over a table of inputs made with the chunk helpers. Each case gives an
 * output size, the status expected and the bytes expected at the start of the output. Each case
 * then checks the status, checks that `written` equals the length of those bytes and that they
 * match, and checks that every byte after `written` still holds the 0xEE fill. The cases cover
 * stored and compressed chunks, displacement widths that grow with the position in the chunk,
 * overlapping copies, the zero header that ends the unit, and each failure status.
 */
#include "ntfs/lznt1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lznt1_builder.h"

namespace velmora {
namespace {

using Bytes = std::vector<std::byte>;
using testing::Join;
using testing::StoredChunk;
using Tokens = testing::ChunkTokens;

// Turns text into the byte vector the decoder takes, so expected outputs can be written as
// strings.
Bytes Text(std::string_view text) { return testing::TextBytes(text); }
// A two-byte little-endian value, used to write raw chunk headers by hand.
Bytes U16(std::uint16_t v) { return testing::LittleEndian16(v); }

// Appends `pattern` until the string holds at least `length` characters, then cuts it to exactly
// `length`. For example, Repeat("ab", 5) builds "ababab" and returns "ababa". `pattern` must not
// be empty, since the loop ends only once the string grows.
std::string Repeat(std::string_view pattern, std::size_t length) {
  std::string out;
  while (out.size() < length) out += pattern;
  return out.substr(0, length);
}

// Sixteen distinct characters, so the bytes a back-reference copies show which displacement was
// used.
constexpr std::string_view kSixteen = "0123456789abcdef";

TEST(Lznt1, DecodesChunksAndRejectsMalformedInput) {
  // 33 distinct characters, 16 plus 17, so literals can bring the position to 17 or 33, where the
  // displacement field widens.
  const std::string thirtyThree = std::string(kSixteen) + "ghijklmnopqrstuvw";
  // 16 literals and one back-reference of 2032 bytes reach position 2048.
  const std::string upTo2048 = Repeat(kSixteen, 2048);
  // `expected` holds the whole written prefix, and its size is the count that `written` must
  // report. In the later-chunk failure case, the first chunk's 3 bytes are padded with 4093 zeros
  // to 4096. The 'de' literals of the second chunk follow, and they stay written when its
  // reference fails.
  const struct {
    const char* what;
    Bytes input;
    // Set below the decoded length to get kPastChunkEnd. 4096 against 8192 decides whether a
    // second chunk has room.
    std::size_t outputSize;
    Lznt1Status status;
    Bytes expected;  // output[0, written)
  } cases[] = {
      {"stored chunk", StoredChunk(Text("hello")), 8192, Lznt1Status::kOk, Text("hello")},
      {"short chunk before another is zero-filled to 4096 bytes",
       Join({StoredChunk(Text("hello")), StoredChunk(Text("world"))}), 8192, Lznt1Status::kOk,
       Join({Text("hello"), Bytes(4091), Text("world")})},
      {"literals only", Tokens().Literals("abcdefghij").Chunk(), 4096, Lznt1Status::kOk, Text("abcdefghij")},
      {"flag byte without tokens", Tokens().RawByte(0).Chunk(), 4096, Lznt1Status::kOk, {}},
      // At positions 1-16 the displacement has 4 bits: 0xF002 = displacement 16, length 5.
      {"reference at 16: 4 displacement bits", Tokens().Literals(kSixteen).Reference(0xF002).Chunk(), 4096,
       Lznt1Status::kOk, Text(std::string(kSixteen) + "01234")},
      // At 17 it has 5: 0x8000 = displacement 17, length 3 (with 4 bits it would be displacement 9).
      {"reference at 17: 5 displacement bits",
       Tokens().Literals(thirtyThree.substr(0, 17)).Reference(0x8000).Chunk(), 4096, Lznt1Status::kOk,
       Text(thirtyThree.substr(0, 17) + "012")},
      // At 33 it has 6: 0x8001 = displacement 33, length 4.
      {"reference at 33: 6 displacement bits", Tokens().Literals(thirtyThree).Reference(0x8001).Chunk(), 4096,
       Lznt1Status::kOk, Text(thirtyThree + "0123")},
      // At 2048 it has 11 (0xFF80 = displacement 2045, length 3); at 2051, 12
      // (0x802F = displacement 2051, length 18, the longest 4 bits give).
      {"references at 2048 and 2051: 11 and 12 displacement bits",
       Tokens().Literals(kSixteen).Reference(0xF7ED).Reference(0xFF80).Reference(0x802F).Chunk(), 4096,
       Lznt1Status::kOk, Text(upTo2048 + "345" + "0123456789abcdef01")},
      {"overlapping copy repeats the pattern", Tokens().Literals("ab").Reference(0x1004).Chunk(), 4096,
       Lznt1Status::kOk, Text("ababababa")},
      {"run of one byte", Tokens().Literals("x").Reference(0x0007).Chunk(), 4096, Lznt1Status::kOk,
       Text(std::string(11, 'x'))},
      {"reference filling the chunk to its last byte", Tokens().Literals(kSixteen).Reference(0xFFED).Chunk(), 4096,
       Lznt1Status::kOk, Text(Repeat(kSixteen, 4096))},
      {"zero header ends the unit", Join({StoredChunk(Text("abc")), U16(0), StoredChunk(Text("zzz"))}), 8192,
       Lznt1Status::kOk, Text("abc")},
      {"empty input", {}, 4096, Lznt1Status::kOk, {}},
      {"chunks past a full output are left", Join({StoredChunk(Text("abc")), StoredChunk(Text("def"))}), 4096,
       Lznt1Status::kOk, Text("abc")},
      {"reference at the start of the chunk", Tokens().Reference(0x0000).Chunk(), 4096,
       Lznt1Status::kDisplacementBeforeStart, {}},
      {"displacement before the start", Tokens().Literals("ab").Reference(0x2000).Chunk(), 4096,
       Lznt1Status::kDisplacementBeforeStart, Text("ab")},
      {"length past the chunk's 4096 bytes", Tokens().Literals(kSixteen).Reference(0xFFFC).Chunk(), 8192,
       Lznt1Status::kPastChunkEnd, Text(kSixteen)},
      {"length past the output", Tokens().Literals("abc").Reference(0x2007).Chunk(), 10,
       Lznt1Status::kPastChunkEnd, Text("abc")},
      {"literal past the output", Tokens().Literals("abc").Chunk(), 2, Lznt1Status::kPastChunkEnd, Text("ab")},
      {"stored chunk past the output", StoredChunk(Text("abcd")), 3, Lznt1Status::kPastChunkEnd, {}},
      {"truncated header", Join({StoredChunk(Text("abc")), Bytes{std::byte{0x05}}}), 8192,
       Lznt1Status::kTruncatedHeader, Text("abc")},
      {"chunk size past the input", Join({U16(0x3009), Text("short")}), 4096, Lznt1Status::kChunkPastInput, {}},
      {"header without the signature", Join({U16(0x0002), Text("abc")}), 4096, Lznt1Status::kBadSignature, {}},
      {"header with other signature bits", Join({U16(0xF002), Text("abc")}), 4096, Lznt1Status::kBadSignature, {}},
      {"back-reference cut by the chunk's end", Tokens().RawByte(0x02).RawByte('a').RawByte(0x00).Chunk(), 4096,
       Lznt1Status::kTruncatedToken, Text("a")},
      {"failure in a later chunk keeps the earlier ones",
       Join({StoredChunk(Text("abc")), Tokens().Literals("de").Reference(0x5000).Chunk()}), 8192,
       Lznt1Status::kDisplacementBeforeStart, Join({Text("abc"), Bytes(4093), Text("de")})},
  };
  for (const auto& c : cases) {
    // Adds the case name to every failure reported in this iteration, the ASSERT's included.
    SCOPED_TRACE(c.what);
    // Bytes past what was decoded must stay as they were.
    Bytes output(c.outputSize, std::byte{0xEE});
    const Lznt1Result result = DecompressLznt1(c.input, output);
    EXPECT_EQ(result.status, c.status);
    // ASSERT ends the whole test on a count mismatch, because the prefix and fill checks below are
    // measured from `written`.
    ASSERT_EQ(result.written, c.expected.size());
    EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), output.begin()));
    // The cast gives the iterator's signed difference type. Bytes the decoder wrote as zero fill
    // lie inside `expected`, so only untouched bytes are checked here.
    EXPECT_TRUE(std::all_of(output.begin() + static_cast<std::ptrdiff_t>(result.written), output.end(),
                            [](std::byte b) { return b == std::byte{0xEE}; }));
  }
}

}  // namespace
}  // namespace velmora

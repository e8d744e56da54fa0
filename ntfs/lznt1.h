#pragma once
// Decoding of LZNT1, the format NTFS stores a compressed compression unit in.
#include <cstddef>

#include "platform/byte_reader.h"

namespace velmora {

// Why decoding stopped. Anything but kOk means the input is not LZNT1 as
// NTFS writes it; the bytes written up to that point are still reported.
enum class Lznt1Status {
  kOk,
  kTruncatedHeader,           // one byte left where a chunk header belongs
  kBadSignature,              // a chunk header without the LZNT1 signature bits
  kChunkPastInput,            // a chunk's stated size reaches past the input
  kTruncatedToken,            // a back-reference cut off by the end of its chunk
  kDisplacementBeforeStart,   // a back-reference to before the start of its chunk
  kPastChunkEnd,              // output past the chunk's 4096 bytes or past the output
};

struct Lznt1Result {
  Lznt1Status status = Lznt1Status::kOk;
  // Bytes of `output` decoded, from its start. A chunk that decodes short of
  // 4096 bytes and is followed by another is zero-filled to its end, and the
  // fill counts; bytes past `written` are left as they were.
  std::size_t written = 0;
};

// Decodes the chunks of `input` into `output`, chunk n into bytes
// [4096 n, 4096 (n + 1)). Stops at a zero chunk header, at the end of the
// input, or when the output is full. Reads and writes stay within the two
// spans whatever the input holds, and the work is bounded by their sizes.
Lznt1Result DecompressLznt1(ByteSpan input, MutableByteSpan output);

}  // namespace velmora

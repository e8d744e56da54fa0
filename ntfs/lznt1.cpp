#include "ntfs/lznt1.h"

#include <algorithm>
#include <bit>

#include "ntfs/layout.h"

namespace velmora {

namespace {

namespace lz = ntfs_layout::lznt1;

// How many of a back-reference's bits hold the displacement, for a token met
// `position` bytes (at least 1) into its chunk: enough to reach the chunk's start.
unsigned DisplacementBits(std::size_t position) {
  return std::max<unsigned>(lz::kMinimumDisplacementBits, static_cast<unsigned>(std::bit_width(position - 1)));
}

// Copies `length` bytes from `displacement` bytes back; the ranges may
// overlap, which repeats the last `displacement` bytes.
void CopyBack(MutableByteSpan out, std::size_t at, std::size_t displacement, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) out[at + i] = out[at + i - displacement];
}

// Decodes one back-reference token at `produced` bytes into the chunk.
Lznt1Status ApplyBackReference(std::uint16_t token, MutableByteSpan out, std::size_t& produced) {
  if (produced == 0) return Lznt1Status::kDisplacementBeforeStart;
  const unsigned lengthBits = lz::kBackReferenceBits - DisplacementBits(produced);
  const std::size_t length = (token & ((1U << lengthBits) - 1U)) + lz::kMinimumMatch;
  const std::size_t displacement = (std::size_t{token} >> lengthBits) + 1;
  if (displacement > produced) return Lznt1Status::kDisplacementBeforeStart;
  if (length > out.size() - produced) return Lznt1Status::kPastChunkEnd;
  CopyBack(out, produced, displacement, length);
  produced += length;
  return Lznt1Status::kOk;
}

// Decodes the data of one compressed chunk into `out` (its slot of the
// output); `produced` counts the bytes written, also when decoding fails.
Lznt1Status DecodeCompressedChunk(ByteSpan data, MutableByteSpan out, std::size_t& produced) {
  std::size_t in = 0;
  while (in < data.size()) {
    const unsigned flags = std::to_integer<unsigned>(data[in++]);
    for (std::size_t token = 0; token < lz::kTokensPerFlagByte && in < data.size(); ++token) {
      if ((flags & (1U << token)) == 0) {
        if (produced >= out.size()) return Lznt1Status::kPastChunkEnd;
        out[produced++] = data[in++];
        continue;
      }
      const auto reference = ReadU16(data, in);
      if (!reference) return Lznt1Status::kTruncatedToken;
      in += lz::kBackReferenceSize;
      const Lznt1Status status = ApplyBackReference(*reference, out, produced);
      if (status != Lznt1Status::kOk) return status;
    }
  }
  return Lznt1Status::kOk;
}

// Decodes one chunk's data, compressed or stored, into its slot.
Lznt1Status DecodeChunk(std::uint16_t header, ByteSpan data, MutableByteSpan slot, std::size_t& produced) {
  if ((header & lz::kHeaderCompressed) != 0) return DecodeCompressedChunk(data, slot, produced);
  if (data.size() > slot.size()) return Lznt1Status::kPastChunkEnd;
  std::copy(data.begin(), data.end(), slot.begin());
  produced = data.size();
  return Lznt1Status::kOk;
}

}  // namespace

Lznt1Result DecompressLznt1(ByteSpan input, MutableByteSpan output) {
  Lznt1Result result;
  std::size_t in = 0;
  for (std::size_t chunkStart = 0; in < input.size() && chunkStart < output.size(); chunkStart += lz::kChunkBytes) {
    const auto header = ReadU16(input, in);
    if (!header) {
      result.status = Lznt1Status::kTruncatedHeader;
      return result;
    }
    if (*header == 0) break;
    if ((*header & lz::kHeaderSignatureMask) != lz::kHeaderSignature) {
      result.status = Lznt1Status::kBadSignature;
      return result;
    }
    const auto data = SubSpan(input, in + lz::kChunkHeaderSize, (*header & lz::kHeaderSizeMask) + 1U);
    if (!data) {
      result.status = Lznt1Status::kChunkPastInput;
      return result;
    }
    in += lz::kChunkHeaderSize + data->size();
    // The chunk before ended short of its 4096 bytes: the rest of it is zeros.
    std::fill(output.begin() + static_cast<std::ptrdiff_t>(result.written),
              output.begin() + static_cast<std::ptrdiff_t>(chunkStart), std::byte{0});
    const MutableByteSpan slot = output.subspan(chunkStart, std::min(lz::kChunkBytes, output.size() - chunkStart));
    std::size_t produced = 0;
    result.status = DecodeChunk(*header, *data, slot, produced);
    result.written = chunkStart + produced;
    if (result.status != Lznt1Status::kOk) return result;
  }
  return result;
}

}  // namespace velmora

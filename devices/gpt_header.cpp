/*
 * Accepts a GPT header only after checking its signature, header size, CRC32, MyLBA and
 * entry-array shape, and only then copies out the fields that locate the entry array.
 */
#include "devices/gpt_header.h"

#include <bit>

#include "devices/gpt_layout.h"
#include "platform/crc32.h"

namespace velmora {

namespace {

namespace header = gpt_layout::header;

// The CRC of the header's first `size` bytes with its CRC field taken as zero.
std::uint32_t HeaderCrc(ByteSpan headerBytes) {
  // Four zero bytes are fed in place of the stored CRC, as the field is defined to be zero when
  // the CRC is computed.
  static constexpr std::byte kZeroField[header::kHeaderCrcWidth] = {};
  std::uint32_t crc = Crc32(headerBytes.first(header::kHeaderCrc));
  crc = Crc32Extend(crc, kZeroField);
  // The CRC covers the bytes from just past the CRC field to the end of the header size.
  return Crc32Extend(crc, headerBytes.subspan(header::kHeaderCrc + header::kHeaderCrcWidth));
}

bool HasSaneEntryArray(const GptHeader& parsed) {
  // 128 entries of 128 bytes give 16384 bytes and pass; an entry size of 192 fails because it is
  // not a power of two.
  return parsed.entrySize >= gpt_layout::entry::kMinimumSize && std::has_single_bit(parsed.entrySize) &&
         parsed.EntryArrayBytes() <= kMaxGptEntryArrayBytes;
}

}  // namespace

std::optional<GptHeader> ParseGptHeader(ByteSpan sector, std::uint64_t lba) {
  if (!HasAsciiAt(sector, header::kSignature, gpt_layout::kSignature)) return std::nullopt;
  const auto size = ReadU32(sector, header::kHeaderSize);
  // The size must be at least 92 bytes and fit within the sector, or headerBytes could not be cut
  // from it.
  if (!size || *size < header::kMinimumSize || *size > sector.size()) return std::nullopt;
  const ByteSpan headerBytes = sector.first(*size);
  if (ReadU32(headerBytes, header::kHeaderCrc) != HeaderCrc(headerBytes)) return std::nullopt;
  GptHeader parsed;
  parsed.myLba = *ReadU64(headerBytes, header::kMyLba);
  parsed.entriesLba = *ReadU64(headerBytes, header::kEntriesLba);
  parsed.entryCount = *ReadU32(headerBytes, header::kEntryCount);
  parsed.entrySize = *ReadU32(headerBytes, header::kEntrySize);
  parsed.entriesCrc = *ReadU32(headerBytes, header::kEntriesCrc);
  // A header whose MyLBA differs from the sector it was read from is rejected even when its CRC
  // matches.
  if (parsed.myLba != lba || !HasSaneEntryArray(parsed)) return std::nullopt;
  return parsed;
}

}  // namespace velmora

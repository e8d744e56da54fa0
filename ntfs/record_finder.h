#pragma once
// Finds MFT records among bytes read from a volume, wherever they lie: the
// "FILE" signature at a record boundary and an update sequence that checks
// out. Records of an MFT lie at multiples of the record size from the MFT's
// first cluster, so every record starts at a multiple of the smaller of the
// record and cluster sizes from the volume's start; nothing else is looked at.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/byte_reader.h"

namespace velmora {

class RecordFinder {
 public:
  // A record found at `offset` (bytes from the volume's start), its update
  // sequence applied; the bytes are valid during the call only.
  using FoundSink = std::function<void(std::uint64_t offset, ByteSpan record)>;

  // `step`: the record boundary; a power of two no larger than `recordSize`.
  RecordFinder(std::uint32_t recordSize, std::uint32_t step);

  // Looks through `chunk`, which lies at `offset`. When it follows the
  // previous chunk directly, a record that began in that one is found too;
  // otherwise what was left of it is dropped.
  void Scan(std::uint64_t offset, ByteSpan chunk, const FoundSink& found);

 private:
  // Checks the record whose bytes are `head` then the start of `rest`.
  void Check(std::uint64_t offset, ByteSpan head, ByteSpan rest, const FoundSink& found);
  void ScanCarry(ByteSpan chunk, const FoundSink& found);
  void KeepTail(std::uint64_t offset, ByteSpan chunk, std::size_t from);

  std::uint32_t recordSize_;
  std::uint32_t step_;
  // The last chunk's bytes from its first boundary whose record did not fit.
  std::vector<std::byte> carry_;
  std::uint64_t carryOffset_ = 0;
  std::uint64_t nextOffset_ = UINT64_MAX;  // where the last chunk ended
  std::vector<std::byte> record_;
};

}  // namespace velmora

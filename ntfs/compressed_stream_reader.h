#pragma once
#include <cstdint>
#include <vector>

#include "ntfs/compression_unit.h"
#include "ntfs/data_stream.h"
#include "ntfs/volume_geometry.h"
#include "ntfs/volume_read.h"

namespace velmora {

// Reads a non-resident stream that NTFS stores compressed and hands its
// decompressed bytes to a sink, one compression unit at a time: sparse units
// as zeros, stored units as read, compressed units through LZNT1. Bytes past
// the initialized size are zeros; the output ends at the real size. Memory is
// two unit-sized buffers, whatever the stream's size. With kZeroFill, a
// stored unit's unreadable sectors come out as zeros, and a compressed unit
// with any unreadable sector comes out as zeros whole (its LZNT1 data cannot
// be trusted); the bytes so lost are counted in the summary.
class CompressedStreamReader {
 public:
  // The largest compression unit read, as log2 of its clusters. NTFS writes 4
  // (16 clusters); a larger value is no stream it wrote.
  static constexpr unsigned kMaxUnitShift = 4;

  explicit CompressedStreamReader(const VolumeGeometry& geometry, UnreadableSectors mode = UnreadableSectors::kFail)
      : geometry_(geometry), mode_(mode) {}

  // ERROR_COMPRESSED_FILE_NOT_SUPPORTED for a compression unit of 0 or above
  // kMaxUnitShift; ERROR_FILE_CORRUPT for runs that contradict the sizes or
  // the volume, and for a unit whose data is not valid LZNT1.
  ResultCode Read(const DataStream& stream, const DataSink& sink);
  const ReadSummary& Summary() const { return summary_; }

 private:
  ResultCode CheckCoverage(const RunMap& runs, std::uint64_t realSize) const;
  // Decodes one unit into unit_; bytes of it past what the runs hold are
  // zeros. The parts of unit_ that could not be read go to unreadable_.
  ResultCode DecodeUnit(const CompressionUnit& unit);
  ResultCode ReadClusters(const std::vector<StoredRange>& ranges, MutableByteSpan destination);
  void Pause() const;

  VolumeGeometry geometry_;
  UnreadableSectors mode_;
  ReadSummary summary_;
  std::vector<UnreadableRange> unreadable_;
  std::vector<std::byte> packed_;  // a compressed unit's stored clusters
  std::vector<std::byte> unit_;    // a unit's bytes as the file holds them
};

}  // namespace velmora

#pragma once
#include <memory>
#include <vector>

#include "ntfs/data_stream.h"
#include "ntfs/run_map.h"
#include "ntfs/volume_geometry.h"
#include "ntfs/volume_read.h"

namespace velmora {

// Reads a stream's real bytes from the device and hands them to a sink:
// stored runs as read, sparse runs and bytes past the initialized size as
// zeros. Compressed data is decompressed (CompressedStreamReader); encrypted
// data is refused, never returned as stored.
// Reads start at cluster boundaries and go up to the stream's real size (its
// initialized part) rounded up to a sector, never into the slack beyond it,
// in chunks of up to kMaxChunkBytes, so memory stays flat whatever the
// stream's size. A failed read is retried and narrowed down to its sectors;
// what happens to a sector that stays unreadable `mode` says.
class StreamReader {
 public:
  static constexpr std::uint64_t kMaxChunkBytes = 1 << 20;

  explicit StreamReader(const VolumeGeometry& geometry, UnreadableSectors mode = UnreadableSectors::kFail)
      : geometry_(geometry), mode_(mode) {}

  ResultCode Read(const DataStream& stream, const DataSink& sink);

  // What the reads so far could not deliver (with kZeroFill).
  const ReadSummary& Summary() const { return summary_; }

 private:
  ResultCode CheckRuns(const RunMap& runs, std::uint64_t realSize) const;
  ResultCode EmitRun(const DataRun& run, std::uint64_t position, std::uint64_t take,
                     std::uint64_t initializedSize, const DataSink& sink);
  ResultCode EmitZeros(std::uint64_t count, const DataSink& sink);
  void Pause() const;

  VolumeGeometry geometry_;
  UnreadableSectors mode_;
  ReadSummary summary_;
  std::vector<UnreadableRange> unreadable_;
  // Read buffer, grown on demand and never zero-filled: it is always read into first.
  std::unique_ptr<std::byte[]> buffer_;
  std::uint64_t bufferSize_ = 0;
};

}  // namespace velmora

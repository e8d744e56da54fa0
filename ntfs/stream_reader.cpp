/*
 * Streams a file's data to a sink in order. Read picks the path: encrypted data is refused,
 * compressed non-resident data goes to CompressedStreamReader, and resident data is handed over in
 * one piece. Otherwise the runs are decoded and checked, and each run is emitted up to the real
 * size, either as read bytes or as zeros. EmitRun reads in chunks through one buffer that only
 * grows and adds what stayed unreadable to summary_, which accumulates across calls.
 */
#include "ntfs/stream_reader.h"

#include <algorithm>
#include <array>
#include <new>
#include <thread>

#include "ntfs/compressed_stream_reader.h"
#include "ntfs/layout.h"
#include "platform/raw_device.h"

namespace velmora {

namespace {
// The source for EmitZeros; its size is the largest piece of zeros a sink receives in one call.
constexpr std::array<std::byte, 64 * 1024> kZeros{};
}

void StreamReader::Pause() const {
  if (geometry_.runPause.count() > 0) std::this_thread::sleep_for(geometry_.runPause);
}

// The runs up to the real size must lie on the volume and hold all of it.
ResultCode StreamReader::CheckRuns(const RunMap& runs, std::uint64_t realSize) const {
  std::uint64_t covered = 0;
  for (const DataRun& run : runs) {
    if (!runs.OnVolume(run)) return ERROR_FILE_CORRUPT;
    std::uint64_t bytes = 0;
    // On overflow covered saturates at UINT64_MAX, which counts as covering any real size.
    if (!CheckedMul(run.length, geometry_.clusterSize, bytes) || !CheckedAdd(covered, bytes, covered)) {
      covered = UINT64_MAX;
    }
    // Only runs up to the one that reaches the real size are weighed against the volume; Read
    // stops before any later run.
    if (covered >= realSize) return ERROR_SUCCESS;
  }
  return covered >= realSize ? ERROR_SUCCESS : ERROR_FILE_CORRUPT;
}

ResultCode StreamReader::Read(const DataStream& stream, const DataSink& sink) {
  const DataExtent* first = stream.FirstExtent();
  if (stream.extents.empty()) return ERROR_SUCCESS;
  if (first == nullptr || first->damaged) return ERROR_FILE_CORRUPT;
  // Stored bytes of such data are not the file's contents: never hand them out as if they were.
  if (first->flags & ntfs_layout::attribute::kFlagEncrypted) return ERROR_FILE_ENCRYPTED;
  // Compression works on clusters: resident data is stored as it is, whatever the flag says.
  if (stream.IsCompressed() && !first->resident) {
    CompressedStreamReader compressed(geometry_, mode_);
    const ResultCode code = compressed.Read(stream, sink);
    summary_ += compressed.Summary();
    return code;
  }
  if (first->resident) {
    if (stream.extents.size() != 1) return ERROR_FILE_CORRUPT;
    return first->residentValue.empty() ? ERROR_SUCCESS : sink(first->residentValue);
  }
  // A nonzero cluster size is needed for the divisions in EmitRun.
  if (geometry_.clusterSize == 0 || geometry_.device == nullptr) return ERROR_INVALID_PARAMETER;
  RunMap runs;
  ResultCode code = RunMap::Decode(stream, geometry_.clusterCount, runs);
  if (code != ERROR_SUCCESS) return code;
  const std::uint64_t realSize = first->realSize;
  // Capping the initialized size at the real size lets the single test position >= initializedSize
  // cover both limits.
  const std::uint64_t initializedSize = std::min(first->initializedSize, realSize);
  code = CheckRuns(runs, realSize);
  if (code != ERROR_SUCCESS) return code;
  std::uint64_t position = 0;
  for (const DataRun& run : runs) {
    if (position >= realSize) break;
    Pause();
    const std::uint64_t runBytes = run.length * geometry_.clusterSize;  // bounded by CheckRuns
    const std::uint64_t take = std::min(runBytes, realSize - position);
    // Beyond the initialized size the stream reads as zeros whatever the disk holds, so such runs
    // are not read at all.
    code = run.sparse || position >= initializedSize ? EmitZeros(take, sink)
                                                     : EmitRun(run, position, take, initializedSize, sink);
    if (code != ERROR_SUCCESS) return code;
    position += take;
  }
  Pause();
  return ERROR_SUCCESS;
}

ResultCode StreamReader::EmitRun(const DataRun& run, std::uint64_t position, std::uint64_t take,
                                 std::uint64_t initializedSize, const DataSink& sink) {
  const std::uint64_t clusterSize = geometry_.clusterSize;
  const std::uint64_t sectorSize = geometry_.SectorBytes();
  // Chunks are whole clusters: 4096-byte clusters give 256 per chunk, and a cluster over 1 MiB
  // still gives one.
  const std::uint64_t chunkClusters = std::max<std::uint64_t>(1, kMaxChunkBytes / clusterSize);
  std::uint64_t done = 0;
  while (done < take) {
    const std::uint64_t wanted = take - done;
    const std::uint64_t clusters = std::min(chunkClusters, (wanted + clusterSize - 1) / clusterSize);
    const std::uint64_t start = position + done;
    const std::uint64_t deliver = std::min(clusters * clusterSize, wanted);
    // Only bytes below the initialized size were ever written by the file
    // system; they are read in whole sectors, and nothing of the slack after.
    const std::uint64_t fromDisk = initializedSize > start ? std::min(deliver, initializedSize - start) : 0;
    // Take clusterSize 4096, sector 512, position 0, take 5000 and initializedSize 3000. Then
    // clusters is 2, deliver 5000, fromDisk 3000, readBytes 3072 and room 5000, and bytes 3000 to
    // 5000 are zeroed below.
    const std::uint64_t readBytes = std::min(clusters * clusterSize, (fromDisk + sectorSize - 1) / sectorSize * sectorSize);
    const std::uint64_t room = std::max(readBytes, deliver);
    if (bufferSize_ < room) {
      // A failed allocation leaves no buffer, and bufferSize_ 0 makes the next chunk allocate
      // again.
      buffer_.reset(new (std::nothrow) std::byte[room]);
      bufferSize_ = buffer_ ? room : 0;
      if (!buffer_) return ERROR_NOT_ENOUGH_MEMORY;
    }
    std::uint64_t offset = 0;
    // done is whole clusters here, since only the last chunk can deliver less than its clusters.
    if (!CheckedMul(run.lcn + done / clusterSize, clusterSize, offset) ||
        !CheckedAdd(offset, geometry_.volumeOffset, offset)) {
      return ERROR_FILE_CORRUPT;
    }
    const MutableByteSpan chunk(buffer_.get(), static_cast<std::size_t>(room));
    unreadable_.clear();
    const ResultCode code =
        ReadVolumeBytes(geometry_, mode_, offset, chunk.first(static_cast<std::size_t>(readBytes)), unreadable_);
    if (code != ERROR_SUCCESS) return code;
    // Only the first fromDisk bytes are kept from this read; the rest of the chunk is overwritten
    // with zeros next.
    summary_ += UnreadableBelow(unreadable_, fromDisk);
    std::fill(chunk.begin() + static_cast<std::ptrdiff_t>(fromDisk), chunk.begin() + static_cast<std::ptrdiff_t>(deliver),
              std::byte{0});
    const ResultCode sinkCode = sink(ByteSpan(chunk.data(), static_cast<std::size_t>(deliver)));
    if (sinkCode != ERROR_SUCCESS) return sinkCode;
    done += deliver;
  }
  return ERROR_SUCCESS;
}

ResultCode StreamReader::EmitZeros(std::uint64_t count, const DataSink& sink) {
  while (count > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, kZeros.size()));
    const ResultCode code = sink(ByteSpan(kZeros.data(), piece));
    if (code != ERROR_SUCCESS) return code;
    count -= piece;
  }
  return ERROR_SUCCESS;
}

}  // namespace velmora

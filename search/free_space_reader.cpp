/*
 * Reads an area of clusters from a raw device in chunks of at most kChunkBytes and passes each
 * chunk to every registered consumer, in the order they were added. Run walks the area twice:
 * first only to sum bytesTotal, then to call ReadRange on each range. ReadRange returns false to
 * the area walk when reading must end. One buffer is sized per Run and reused for every chunk, so
 * a consumer sees new bytes in the span once its Take returns.
 */
#include "search/free_space_reader.h"

#include <algorithm>

#include "platform/resilient_read.h"

namespace velmora {

// With no mounted volume or no device, device_ stays null and unitBytes_ zero, which Run reports
// as ERROR_INVALID_ACCESS before reading anything.
FreeSpaceReader::FreeSpaceReader(const CNTFSDrive& drive) {
  if (drive.IsMounted() && drive.Device() != nullptr) {
    device_ = drive.Device();
    baseOffset_ = drive.VolumeOffset();
    unitBytes_ = drive.ClusterSize();
  }
}

bool FreeSpaceReader::ReadRange(const ClusterRange& range, std::vector<std::byte>& buffer,
                                const FreeSpaceCallbacks& callbacks, FreeSpaceOutcome& outcome) {
  const std::uint64_t clusterSize = unitBytes_;
  // Offsets are relative to baseOffset_; e.g. 4 clusters from cluster 10 at 4096 bytes give offset
  // 40960 up to end 57344.
  std::uint64_t offset = range.first * clusterSize;
  const std::uint64_t end = range.End() * clusterSize;
  while (offset < end) {
    // Abort is tested only before each chunk, so a chunk already read is always handed to the
    // consumers first.
    if (callbacks.abortRequested != nullptr && callbacks.abortRequested->load()) {
      outcome.aborted = true;
      return false;
    }
    // The last chunk of a range may be shorter than the buffer; a chunk never crosses into the
    // next range.
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - offset));
    const std::span<std::byte> chunk(buffer.data(), length);
    const ResultCode code =
        ReadResilient(*device_, baseOffset_ + offset, chunk, SectorBytesOf(*device_),
                      [&outcome](const UnreadablePiece& piece) { outcome.unreadableBytes += piece.length; });
    // Any failing code is taken as the device being gone; unreadable sectors alone do not fail the
    // read but are counted through the callback.
    if (code != ERROR_SUCCESS) {
      outcome.code = code;
      outcome.deviceGone = true;
      return false;
    }
    // The next chunk is on its way while this one is looked through.
    if (offset + length < end) {
      // The hint is skipped after a range's last chunk, and its length matches the chunk that the
      // next loop will read.
      device_->ReadSoon(baseOffset_ + offset + length,
                                std::min<std::uint64_t>(buffer.size(), end - offset - length));
    }
    // Consumers get the offset from the volume's base, not from the device's start.
    for (ChunkConsumer* consumer : consumers_) consumer->Take(offset, chunk);
    offset += length;
    outcome.bytesDone += length;
    if (callbacks.onBytesDone) callbacks.onBytesDone(outcome.bytesDone, outcome.bytesTotal);
  }
  return true;
}

FreeSpaceOutcome FreeSpaceReader::Run(const ClusterArea& area, const FreeSpaceCallbacks& callbacks) {
  FreeSpaceOutcome outcome;
  const std::uint64_t clusterSize = unitBytes_;
  if (device_ == nullptr || clusterSize == 0) {
    outcome.code = ERROR_INVALID_ACCESS;
    return outcome;
  }
  area([&outcome, clusterSize](const ClusterRange& range) {
    outcome.bytesTotal += range.count * clusterSize;
    return true;
  });
  const std::uint64_t chunkClusters = std::max<std::uint64_t>(kChunkBytes / clusterSize, 1);
  std::vector<std::byte> buffer(static_cast<std::size_t>(chunkClusters * clusterSize));
  area([&](const ClusterRange& range) { return ReadRange(range, buffer, callbacks, outcome); });
  return outcome;
}

}  // namespace velmora

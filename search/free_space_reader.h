#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "ntfs/ntfs_drive.h"
#include "platform/raw_device.h"
#include "search/chunk_consumer.h"
#include "search/cluster_area.h"

namespace velmora {

// What the free-space pass reports while it reads; every callback is optional.
struct FreeSpaceCallbacks {
  // Bytes read of all to read, after each chunk.
  std::function<void(std::uint64_t bytesDone, std::uint64_t bytesTotal)> onBytesDone;
  // Tested between chunks; when set, the reading stops there.
  const std::atomic<bool>* abortRequested = nullptr;
};

struct FreeSpaceOutcome {
  // The device's code when it went away; ERROR_INVALID_ACCESS when there
  // was no mounted volume to read.
  ResultCode code = ERROR_SUCCESS;
  bool aborted = false;
  bool deviceGone = false;
  std::uint64_t bytesTotal = 0;
  std::uint64_t bytesDone = 0;
  std::uint64_t unreadableBytes = 0;  // passed over as zeros: they could not be read
};

// Reads the clusters of an area a large chunk at a time, the next chunk
// asked for while the consumers look through the last, and hands every chunk
// to each consumer in turn. A sector that cannot be read (the device's
// logical sector) is passed over as zeros; the reading ends early when the
// device is gone or on Abort.
class FreeSpaceReader {
 public:
  static constexpr std::uint64_t kChunkBytes = 8U << 20;

  // The clusters of the volume that `drive` mounts; nothing to read when it
  // mounts none.
  explicit FreeSpaceReader(const CNTFSDrive& drive);
  // A source with no file system: its "clusters" are `unitBytes` long and
  // count from byte `baseOffset` of `device` (not owned).
  FreeSpaceReader(RawDevice& device, std::uint64_t baseOffset, std::uint64_t unitBytes)
      : device_(&device), baseOffset_(baseOffset), unitBytes_(unitBytes) {}

  // `consumer` (not owned) takes every chunk read from now on.
  void AddConsumer(ChunkConsumer& consumer) { consumers_.push_back(&consumer); }

  FreeSpaceOutcome Run(const ClusterArea& area, const FreeSpaceCallbacks& callbacks);

 private:
  // Reads one stretch a chunk at a time; false when the reading ends there.
  bool ReadRange(const ClusterRange& range, std::vector<std::byte>& buffer, const FreeSpaceCallbacks& callbacks,
                 FreeSpaceOutcome& outcome);

  RawDevice* device_ = nullptr;
  std::uint64_t baseOffset_ = 0;
  std::uint64_t unitBytes_ = 0;
  std::vector<ChunkConsumer*> consumers_;
};

}  // namespace velmora

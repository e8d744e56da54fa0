#pragma once
// Helpers shared by the fuzz targets.
#include <cstdint>
#include <vector>

#include "ntfs/ntfs_drive.h"
#include "platform/memory_device.h"

namespace velmora::fuzzing {

inline constexpr std::uint64_t kMaxEntries = 256;
// A stream longer than this is cut short: enough to reach every code path,
// without spending the run writing zeros of a fuzzed multi-terabyte size.
inline constexpr std::uint64_t kMaxStreamBytes = 256U << 10;

inline std::vector<std::byte> PatternBytes(std::size_t size) {
  std::vector<std::byte> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::byte>(i * 37 + (i >> 8));
  return bytes;
}

inline DataSink CappedSink() {
  return [total = std::uint64_t{0}](ByteSpan chunk) mutable {
    total += chunk.size();
    return total > kMaxStreamBytes ? ERROR_OPERATION_ABORTED : ERROR_SUCCESS;
  };
}

inline void ExerciseEntries(CNTFSDrive& drive, std::uint64_t maxEntries) {
  ENTRYINFO info;
  std::vector<StreamInfo> streams;
  for (std::uint64_t entry = 0; entry < maxEntries; ++entry) {
    const ResultCode code = drive.GetEntryInfo(entry, info);
    if (code == ERROR_NO_MORE_FILES) break;
    drive.ReadEntryData(entry, CappedSink());
    if (drive.ListEntryStreams(entry, streams) == ERROR_SUCCESS) {
      for (const StreamInfo& stream : streams) drive.ReadEntryStream(entry, stream.name, CappedSink());
    }
  }
}

}  // namespace velmora::fuzzing

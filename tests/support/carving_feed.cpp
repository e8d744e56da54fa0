/*
 * Drives a Carver over a device by reading each chosen run in chunks of options.chunkBytes and
 * feeding each chunk with its device offset. The files the carver reports are collected after
 * every chunk and once more after Finish. A failed read stops the walk and returns what was found
 * so far, with its code left in `result`.
 */
#include "carving_feed.h"

#include <algorithm>

#include "search/carving/carver.h"

namespace velmora::carving {

std::vector<CarvedFile> CarveDevice(RawDevice& device, const CarveFeedOptions& options, ResultCode& result) {
  result = ERROR_SUCCESS;
  std::vector<CarveRun> runs = options.runs;
  if (runs.empty()) runs.push_back({0, device.Size()});
  Carver carver(options.alignment);
  std::vector<std::byte> chunk(options.chunkBytes);
  std::vector<CarvedFile> found;
  for (const CarveRun& run : runs) {
    // Runs that reach past the device are clipped: offset 100 and length 50 on a 120-byte device
    // read 100 to 120.
    const std::uint64_t end = std::min(run.offset + run.length, device.Size());
    for (std::uint64_t at = run.offset; at < end;) {
      const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - at));
      result = device.ReadAt(at, std::span(chunk).first(size));
      if (result != ERROR_SUCCESS) return found;
      if (at + size < end) device.ReadSoon(at + size, std::min<std::uint64_t>(chunk.size(), end - at - size));
      carver.Feed(at, std::span<const std::byte>(chunk).first(size));
      at += size;
      for (CarvedFile& file : carver.TakeFound()) found.push_back(std::move(file));
    }
  }
  carver.Finish();
  for (CarvedFile& file : carver.TakeFound()) found.push_back(std::move(file));
  return found;
}

}  // namespace velmora::carving

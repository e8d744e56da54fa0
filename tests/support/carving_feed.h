#pragma once
// Feeds the carver from a device (an image file, a buffer) the way the
// content search will: the chosen runs in order, in large chunks, each read
// once, with the next chunk announced before the current one is examined.
#include <cstdint>
#include <vector>

#include "platform/raw_device.h"
#include "search/carving/carved_file.h"

namespace velmora::carving {

struct CarveRun {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

struct CarveFeedOptions {
  std::uint32_t alignment = 512;
  std::size_t chunkBytes = 8 << 20;
  // The runs to search, in increasing order; empty: the whole device.
  std::vector<CarveRun> runs;
};

// The files found, by their start; `result` gets the first failed read's code.
std::vector<CarvedFile> CarveDevice(RawDevice& device, const CarveFeedOptions& options, ResultCode& result);

}  // namespace velmora::carving

#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/result_code.h"

namespace velmora {

// A read of a device that takes only whole sectors: `offset`, the length of
// `destination` and its address are multiples of the sector size.
using SectorRead = std::function<ResultCode(std::uint64_t offset, std::span<std::byte> destination)>;

// Reads any byte range of a device whose reads must be sector-aligned:
// aligned stretches go straight into `destination`, the rest through an
// aligned bounce buffer. `sectorSize` is a power of two; 1 or 0 passes the
// read on as it is. The range must lie within the device, whose size is a
// whole number of sectors.
ResultCode ReadAligned(std::uint64_t offset, std::span<std::byte> destination, std::uint32_t sectorSize,
                       const SectorRead& readSectors);

}  // namespace velmora

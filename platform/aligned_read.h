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

// The sector size to read a device of `deviceSize` bytes in when it does not
// tell its own: the largest power of two up to 4096 that divides its size.
// Every real sector size divides the size of its device, so reads in these
// units stay aligned for it, and the last one ends where the device does
// rather than past it (a volume of an odd number of 512-byte sectors ends
// 512 bytes after a multiple of 4096, where its backup boot sector lies).
std::uint32_t FallbackSectorSize(std::uint64_t deviceSize);

}  // namespace velmora

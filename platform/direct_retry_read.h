#pragma once
// Reading a block device through the system's cache, which reads and fails
// whole pages: one bad 512-byte sector fails every read that touches its
// 4 KiB page. Read again straight from the device, only the bad sector fails,
// so that narrowing a failed read down (platform/resilient_read.h) reaches
// the device's own sectors.
#include <cstdint>
#include <span>

#include "platform/aligned_read.h"

namespace velmora {

// Reads `destination` from `offset` through `cachedRead`; where that fails
// for any reason but the end of the device or the device being gone, reads
// it again through `directRead` in whole sectors of `sectorSize` bytes (see
// ReadAligned). Without a `directRead` (the device cannot be read directly),
// the cached read's result stands.
ResultCode ReadCachedThenDirect(std::uint64_t offset, std::span<std::byte> destination, std::uint32_t sectorSize,
                                const SectorRead& cachedRead, const SectorRead& directRead);

}  // namespace velmora

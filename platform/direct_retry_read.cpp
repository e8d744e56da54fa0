/*
 * Retries a failed cached read as direct sector-aligned reads, so that narrowing a failure can
 * reach single sectors.
 */
#include "platform/direct_retry_read.h"

#include "platform/resilient_read.h"

namespace velmora {

ResultCode ReadCachedThenDirect(std::uint64_t offset, std::span<std::byte> destination, std::uint32_t sectorSize,
                                const SectorRead& cachedRead, const SectorRead& directRead) {
  const ResultCode code = cachedRead(offset, destination);
  // At the device's end, or with the device gone, a direct read would fail the same way.
  if (code == ERROR_SUCCESS || code == ERROR_HANDLE_EOF || IsDeviceGone(code) || !directRead) return code;
  return ReadAligned(offset, destination, sectorSize, directRead);
}

}  // namespace velmora

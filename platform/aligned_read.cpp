/*
 * Reads any byte range from a device that accepts only sector-aligned reads. ReadAligned sends
 * aligned stretches straight into the caller's buffer. It covers misaligned heads, tails and
 * buffers by reading whole sectors into an aligned bounce buffer, allocated on first need, and
 * copying out the wanted bytes. FallbackSectorSize picks a sector size from the device's size when
 * the device gives none.
 */
#include "platform/aligned_read.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace velmora {

namespace {

// Bounce reads cover at most this much at a time.
constexpr std::size_t kBounceSize = 1U << 20;
// The largest sector size of the disks in use; a multiple of every smaller one.
constexpr std::uint32_t kLargestCommonSectorSize = 4096;

// Memory from the aligned operator new[] has to be released with the same alignment, so the
// deleter carries it.
struct AlignedDelete {
  std::align_val_t alignment;
  void operator()(std::byte* bytes) const { ::operator delete[](bytes, alignment); }
};
using AlignedBytes = std::unique_ptr<std::byte[], AlignedDelete>;

AlignedBytes AllocateAligned(std::size_t size, std::size_t alignment) {
  const auto align = static_cast<std::align_val_t>(alignment);
  // The nothrow form gives null on failure, which ReadAligned reports as ERROR_NOT_ENOUGH_MEMORY.
  return AlignedBytes(static_cast<std::byte*>(::operator new[](size, align, std::nothrow)), AlignedDelete{align});
}

bool IsAligned(std::uint64_t value, std::uint32_t sectorSize) { return value % sectorSize == 0; }

}  // namespace

ResultCode ReadAligned(std::uint64_t offset, std::span<std::byte> destination, std::uint32_t sectorSize,
                       const SectorRead& readSectors) {
  // This also keeps a sector size of 0 out of the modulo operations below.
  if (sectorSize <= 1) return readSectors(offset, destination);
  AlignedBytes bounce(nullptr, AlignedDelete{std::align_val_t{1}});
  while (!destination.empty()) {
    const auto address = reinterpret_cast<std::uintptr_t>(destination.data());
    // The direct path needs an aligned offset, an aligned address and at least one sector. It
    // leaves the partial last sector to the bounce path.
    if (IsAligned(offset, sectorSize) && IsAligned(address, sectorSize) && destination.size() >= sectorSize) {
      const std::size_t length = destination.size() - destination.size() % sectorSize;
      if (const ResultCode code = readSectors(offset, destination.first(length)); code != ERROR_SUCCESS) return code;
      offset += length;
      destination = destination.subspan(length);
      continue;
    }
    if (!bounce) {
      bounce = AllocateAligned(kBounceSize, sectorSize);
      if (!bounce) return ERROR_NOT_ENOUGH_MEMORY;
    }
    // For example, with 512-byte sectors, offset 1000 and 100 bytes: first is 512, within is 488,
    // wanted is 588, covered rounds up to 1024, and min(536, 100) = 100 bytes are copied.
    const std::uint64_t first = offset - offset % sectorSize;
    const std::uint64_t within = offset - first;
    // Whole sectors from `first` that cover as much of the rest as fits.
    const std::uint64_t wanted = within + destination.size();
    // The bounce buffer is capped at kBounceSize, so a long misaligned destination takes several
    // passes through the loop.
    const std::uint64_t covered = std::min<std::uint64_t>(wanted + (sectorSize - wanted % sectorSize) % sectorSize, kBounceSize);
    if (const ResultCode code = readSectors(first, std::span(bounce.get(), static_cast<std::size_t>(covered)));
        code != ERROR_SUCCESS) {
      return code;
    }
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(covered - within, destination.size()));
    std::memcpy(destination.data(), bounce.get() + within, length);
    offset += length;
    destination = destination.subspan(length);
  }
  return ERROR_SUCCESS;
}

std::uint32_t FallbackSectorSize(std::uint64_t deviceSize) {
  std::uint32_t size = kLargestCommonSectorSize;
  while (size > 1 && deviceSize % size != 0) size /= 2;
  return size;
}

}  // namespace velmora

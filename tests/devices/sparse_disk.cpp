/*
 * Serves reads of a sparse test disk one sector at a time. Each read is cut at sector boundaries.
 * A sector set to fail makes the whole read fail. A written sector gives its stored bytes, and a
 * sector never written gives zeros.
 */
#include "sparse_disk.h"

#include <algorithm>

namespace velmora::testing {

ResultCode SparseDisk::ReadAt(std::uint64_t offset, std::span<std::byte> destination) {
  // Checking offset > size_ first keeps size_ - offset from going below zero, and comparing
  // against that difference means offset + size is never computed, so it cannot overflow.
  if (offset > size_ || destination.size() > size_ - offset) return ERROR_HANDLE_EOF;
  std::size_t done = 0;
  while (done < destination.size()) {
    const std::uint64_t position = offset + done;
    const std::uint64_t sector = position / kDiskSectorSize;
    const std::size_t within = position % kDiskSectorSize;
    const std::size_t length = std::min(destination.size() - done, kDiskSectorSize - within);
    if (const auto failing = failing_.find(sector); failing != failing_.end() && failing->second != 0) {
      // A count of kAlways is never used up. Any other count drops by one per failed read, so
      // FailReadsOf(s, 2) fails two reads of s and then lets them through. Bytes from sectors
      // before the failing one are already in destination when the error returns.
      if (failing->second != kAlways) --failing->second;
      return ERROR_READ_FAULT;
    }
    const auto stored = sectors_.find(sector);
    const auto target = destination.subspan(done, length);
    if (stored == sectors_.end()) {
      std::fill(target.begin(), target.end(), std::byte{0});
    } else {
      std::copy_n(stored->second.begin() + static_cast<std::ptrdiff_t>(within), length, target.begin());
    }
    done += length;
  }
  return ERROR_SUCCESS;
}

}  // namespace velmora::testing

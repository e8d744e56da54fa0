/*
 * Wraps an inner device and, under one mutex, counts each read and checks it against the vanish
 * point, the cut size and the fault list before passing it on. Failing faults are checked before
 * the inner read. Zeroing faults overwrite the overlapping bytes after a successful inner read.
 * The setters return the device so calls can be chained.
 */
#include "faulty_device.h"

#include <algorithm>

namespace velmora::testing {

bool FaultyDevice::Touches(const Fault& fault, std::uint64_t offset, std::uint64_t length) {
  // Half-open overlap, and an empty read touches nothing: a fault at 512 of length 512 and a read
  // at 1000 of length 100 overlap, since 1000 < 1024 and 512 < 1100.
  return length != 0 && offset < fault.offset + fault.length && fault.offset < offset + length;
}

FaultyDevice& FaultyDevice::FailRange(std::uint64_t offset, std::uint64_t length, ResultCode code, unsigned times) {
  const std::lock_guard guard(lock_);
  faults_.push_back(Fault{offset, length, code, times});
  return *this;
}

FaultyDevice& FaultyDevice::ZeroRange(std::uint64_t offset, std::uint64_t length) {
  const std::lock_guard guard(lock_);
  faults_.push_back(Fault{offset, length, ERROR_SUCCESS, kAlways});
  return *this;
}

FaultyDevice& FaultyDevice::CutAt(std::uint64_t size) {
  const std::lock_guard guard(lock_);
  size_ = std::min(size_, size);
  return *this;
}

FaultyDevice& FaultyDevice::VanishAfter(std::uint64_t reads, ResultCode code) {
  const std::lock_guard guard(lock_);
  vanishAt_ = reads_ + reads;
  vanishCode_ = code;
  return *this;
}

std::uint64_t FaultyDevice::Size() const {
  const std::lock_guard guard(lock_);
  return size_;
}

std::uint64_t FaultyDevice::ReadCount() const {
  const std::lock_guard guard(lock_);
  return reads_;
}

std::uint64_t FaultyDevice::FailedReads() const {
  const std::lock_guard guard(lock_);
  return failedReads_;
}

ResultCode FaultyDevice::ReadAt(std::uint64_t offset, std::span<std::byte> destination) {
  const std::uint64_t length = destination.size();
  {
    const std::lock_guard guard(lock_);
    // The count rises on every read, failed ones too, so VanishAfter(2) lets exactly two more
    // reads through.
    if (reads_++ >= vanishAt_) {
      ++failedReads_;
      return vanishCode_;
    }
    // Compares length with the room left instead of adding offset and length, so large values
    // cannot wrap.
    if (offset > size_ || length > size_ - offset) return ERROR_HANDLE_EOF;
    for (Fault& fault : faults_) {
      // The first failing fault in insertion order wins; one whose `times` have run out reads
      // normally.
      if (fault.code == ERROR_SUCCESS || fault.remaining == 0 || !Touches(fault, offset, length)) continue;
      if (fault.remaining != kAlways) --fault.remaining;
      ++failedReads_;
      return fault.code;
    }
  }
  const ResultCode code = inner_.ReadAt(offset, destination);
  if (code != ERROR_SUCCESS) return code;
  const std::lock_guard guard(lock_);
  for (const Fault& fault : faults_) {
    if (fault.code != ERROR_SUCCESS || !Touches(fault, offset, length)) continue;
    const std::uint64_t from = std::max(fault.offset, offset);
    const std::uint64_t to = std::min(fault.offset + fault.length, offset + length);
    std::fill(destination.begin() + static_cast<std::ptrdiff_t>(from - offset),
              destination.begin() + static_cast<std::ptrdiff_t>(to - offset), std::byte{0});
  }
  return ERROR_SUCCESS;
}

}  // namespace velmora::testing

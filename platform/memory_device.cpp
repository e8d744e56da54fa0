/*
 * Serves reads from a byte vector, counting each call and failing any read that overlaps the range
 * FailReads set.
 */
#include "platform/memory_device.h"

#include <algorithm>

namespace velmora {

ResultCode MemoryDevice::ReadAt(std::uint64_t offset, std::span<std::byte> destination) {
  ++readCount_;
  const std::uint64_t length = destination.size();
  // Overlap test: with [100, 110) set to fail, a 10-byte read at 105 fails; a failing length of 0
  // turns the test off.
  if (failLength_ != 0 && offset < failOffset_ + failLength_ && failOffset_ < offset + length) {
    return failCode_;
  }
  if (offset > bytes_.size() || length > bytes_.size() - offset) return ERROR_HANDLE_EOF;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), length, destination.begin());
  return ERROR_SUCCESS;
}

void MemoryDevice::FailReads(std::uint64_t offset, std::uint64_t length, ResultCode code) {
  failOffset_ = offset;
  failLength_ = length;
  failCode_ = code;
}

}  // namespace velmora

/*
 * Writes chunks through to a new file but holds back long all-zero ones, adding them to a pending
 * hole that the next data chunk skips over. size_ counts every byte either way.
 */
#include "recovery/output_file_writer.h"

#include <algorithm>

namespace velmora {

namespace {
// Shorter zero runs are written: a hole smaller than a block saves nothing.
constexpr std::size_t kMinimumHole = 4096;
}  // namespace

ResultCode OutputFileWriter::Write(ByteSpan chunk) {
  // For example, 4096 zeros join the hole, but 4095 are written.
  if (chunk.size() >= kMinimumHole && std::all_of(chunk.begin(), chunk.end(), [](std::byte b) { return b == std::byte{0}; })) {
    pendingHole_ += chunk.size();
    size_ += chunk.size();
    return ERROR_SUCCESS;
  }
  if (pendingHole_ != 0) {
    if (const ResultCode code = file_.Skip(pendingHole_); code != ERROR_SUCCESS) return code;
    pendingHole_ = 0;
  }
  if (const ResultCode code = file_.Write(chunk); code != ERROR_SUCCESS) return code;
  size_ += chunk.size();
  return ERROR_SUCCESS;
}

ResultCode OutputFileWriter::Finish() {
  if (pendingHole_ != 0) {
    // A hole at the end was never skipped, so setting the length adds it.
    if (const ResultCode code = file_.SetLength(size_); code != ERROR_SUCCESS) return code;
  }
  pendingHole_ = 0;
  return ERROR_SUCCESS;
}

}  // namespace velmora

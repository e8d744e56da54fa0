#include "recovery/output_file_writer.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "platform/errno_mapping.h"

namespace velmora {

namespace {
// Shorter zero runs are written: a hole smaller than a block saves nothing.
constexpr std::size_t kMinimumHole = 4096;
}  // namespace

ResultCode OutputFileWriter::Write(ByteSpan chunk) {
  if (chunk.size() >= kMinimumHole && std::all_of(chunk.begin(), chunk.end(), [](std::byte b) { return b == std::byte{0}; })) {
    pendingHole_ += chunk.size();
    size_ += chunk.size();
    return ERROR_SUCCESS;
  }
  if (pendingHole_ != 0) {
    if (::lseek(fd_, static_cast<off_t>(pendingHole_), SEEK_CUR) < 0) return ResultFromErrno(errno);
    pendingHole_ = 0;
  }
  const std::byte* data = chunk.data();
  std::size_t left = chunk.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return ResultFromErrno(errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  size_ += chunk.size();
  return ERROR_SUCCESS;
}

ResultCode OutputFileWriter::Finish() {
  if (pendingHole_ != 0 && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0) return ResultFromErrno(errno);
  pendingHole_ = 0;
  return ERROR_SUCCESS;
}

}  // namespace velmora

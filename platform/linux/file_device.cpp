#include "platform/file_device.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/direct_retry_read.h"
#include "platform/linux/errno_mapping.h"

namespace velmora {

namespace {
// The only flags a source is opened with: reading, nothing that could change it.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY;

// Reads all of `destination` from `offset` of `fd`.
ResultCode ReadFully(int fd, std::uint64_t offset, std::span<std::byte> destination) {
  std::size_t done = 0;
  while (done < destination.size()) {
    const std::uint64_t position = offset + done;
    if (position < offset || position > static_cast<std::uint64_t>(INT64_MAX)) return ERROR_HANDLE_EOF;
    const ssize_t got = ::pread(fd, destination.data() + done, destination.size() - done,
                                static_cast<off_t>(position));
    if (got < 0) {
      if (errno == EINTR) continue;
      return ResultFromErrno(errno);
    }
    if (got == 0) return ERROR_HANDLE_EOF;
    done += static_cast<std::size_t>(got);
  }
  return ERROR_SUCCESS;
}
}  // namespace

ResultCode FileDevice::Open(const std::string& path, std::unique_ptr<FileDevice>& device) {
  device.reset();
  const int fd = ::open(path.c_str(), kOpenFlags);
  if (fd < 0) return ResultFromErrno(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int err = errno;
    ::close(fd);
    return ResultFromErrno(err);
  }
  std::uint64_t size = 0;
  const bool isBlock = S_ISBLK(info.st_mode);
  std::uint32_t logicalSectorSize = 0;
  if (isBlock) {
    if (::ioctl(fd, BLKGETSIZE64, &size) != 0) {
      const int err = errno;
      ::close(fd);
      return ResultFromErrno(err);
    }
    // 0 when the device does not say; the partition scan then looks for itself.
    int sectorSize = 0;
    if (::ioctl(fd, BLKSSZGET, &sectorSize) == 0 && sectorSize > 0) {
      logicalSectorSize = static_cast<std::uint32_t>(sectorSize);
    }
  } else if (S_ISREG(info.st_mode)) {
    size = static_cast<std::uint64_t>(info.st_size);
  } else {
    ::close(fd);
    return S_ISDIR(info.st_mode) ? ERROR_DIRECTORY : ERROR_BAD_FILE_TYPE;
  }
  // Block devices read through the page cache take any byte range.
  device.reset(new FileDevice(fd, path, size, isBlock, 1, logicalSectorSize));
  // The page cache fails a whole page for one bad sector; direct reads fail
  // only the sectors that fail. Without them a read narrows down to a page.
  if (isBlock) {
    const int direct = ::open(path.c_str(), kOpenFlags | O_DIRECT);
    if (direct >= 0) device->directHandle_ = direct;
  }
  return ERROR_SUCCESS;
}

ResultCode FileDevice::ReadAt(std::uint64_t offset, std::span<std::byte> destination) {
  const int fd = static_cast<int>(handle_);
  if (directHandle_ == kNoNativeHandle) return ReadFully(fd, offset, destination);
  if (offset > size_ || destination.size() > size_ - offset) return ERROR_HANDLE_EOF;
  const int direct = static_cast<int>(directHandle_);
  // Direct reads need whole sectors; where the device does not say its
  // size, a size that divides the device's serves.
  const std::uint32_t sectorSize = logicalSectorSize_ != 0 ? logicalSectorSize_ : FallbackSectorSize(size_);
  return ReadCachedThenDirect(
      offset, destination, sectorSize,
      [fd](std::uint64_t at, std::span<std::byte> part) { return ReadFully(fd, at, part); },
      [direct](std::uint64_t at, std::span<std::byte> part) { return ReadFully(direct, at, part); });
}

void FileDevice::ReadSoon(std::uint64_t offset, std::uint64_t length) {
  // A length of 0 would mean "to the end of the file" to the kernel.
  constexpr auto kLargest = static_cast<std::uint64_t>(INT64_MAX);
  if (length == 0 || offset > kLargest || length > kLargest) return;
  // Only a hint: a failure changes nothing.
  ::posix_fadvise(static_cast<int>(handle_), static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_WILLNEED);
}

}  // namespace velmora

/*
 * Writes recovered data through the file descriptor that NewFile holds, and maps each failing
 * call's errno to a result code.
 */
#include "platform/new_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/errno_mapping.h"
#include "platform/linux/unix_file_times.h"

namespace velmora {

ResultCode NewFile::Write(std::span<const std::byte> data) {
  const int fd = static_cast<int>(handle_);
  // write may take only part of the data or be interrupted, so the loop goes on from where it
  // stopped.
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return ResultFromErrno(errno);
    }
    data = data.subspan(static_cast<std::size_t>(written));
  }
  return ERROR_SUCCESS;
}

ResultCode NewFile::Skip(std::uint64_t bytes) {
  // Seeking past the end adds no bytes, so a gap at the very end of the file needs SetLength.
  if (::lseek(static_cast<int>(handle_), static_cast<off_t>(bytes), SEEK_CUR) < 0) return ResultFromErrno(errno);
  return ERROR_SUCCESS;
}

ResultCode NewFile::SetLength(std::uint64_t length) {
  if (::ftruncate(static_cast<int>(handle_), static_cast<off_t>(length)) != 0) return ResultFromErrno(errno);
  return ERROR_SUCCESS;
}

ResultCode NewFile::MakeReadOnly() {
  const int fd = static_cast<int>(handle_);
  struct stat info {};
  // Clears the owner, group and other write bits and keeps the rest of the permission bits; 07777
  // drops the file-type bits that fstat reports.
  if (::fstat(fd, &info) != 0 || ::fchmod(fd, info.st_mode & ~mode_t{0222} & 07777) != 0) {
    return ResultFromErrno(errno);
  }
  return ERROR_SUCCESS;
}

ResultCode NewFile::SetTimes(const FileTimes& times) {
  struct timespec unixTimes[2];
  ToUnixTimes(times, unixTimes);
  return ::futimens(static_cast<int>(handle_), unixTimes) == 0 ? ERROR_SUCCESS : ResultFromErrno(errno);
}

}  // namespace velmora

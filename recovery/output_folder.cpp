#include "recovery/output_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/errno_mapping.h"
#include "recovery/safe_name.h"

namespace velmora {

namespace {
// Enough tries for any folder a user keeps; past that something is wrong.
constexpr unsigned kMaxNumberedNames = 100000;
}

OutputFolder::~OutputFolder() {
  if (fd_ >= 0) ::close(fd_);
}

ResultCode OutputFolder::Open(const std::filesystem::path& folder, bool create) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_ = folder;
  if (create) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return ResultFromErrno(error.value());
  }
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd_ < 0 ? ResultFromErrno(errno) : ERROR_SUCCESS;
}

ResultCode OutputFolder::CreateUniqueFile(const std::string& safeName, int& fd, std::string& chosenName) {
  fd = -1;
  if (fd_ < 0) return ERROR_INVALID_HANDLE;
  for (unsigned number = 1; number <= kMaxNumberedNames; ++number) {
    chosenName = NumberedName(safeName, number, kMaxNameBytes);
    fd = ::openat(fd_, chosenName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return ERROR_SUCCESS;
    if (errno != EEXIST) return ResultFromErrno(errno);
  }
  return ERROR_FILE_EXISTS;
}

void OutputFolder::Remove(const std::string& chosenName) {
  if (fd_ >= 0) ::unlinkat(fd_, chosenName.c_str(), 0);
}

}  // namespace velmora

#include "recovery/output_folder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errno_mapping.h"
#include "recovery/safe_name.h"

namespace velmora {

namespace {
// Enough tries for any folder a user keeps; past that something is wrong.
constexpr unsigned kMaxNumberedNames = 100000;
// A clash of 64 random bits happens only when something else is wrong.
constexpr unsigned kMaxTemporaryTries = 16;
constexpr std::string_view kTemporaryPrefix = ".velmora-";
constexpr std::string_view kTemporarySuffix = ".part";

std::string RandomTemporaryName() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name(kTemporaryPrefix);
  std::uint64_t bits = random();
  for (int i = 0; i < 16; ++i, bits >>= 4) name += kHex[bits & 0xF];
  name += kTemporarySuffix;
  return name;
}

// Whether the file system refuses a way of moving rather than the move itself.
bool MethodRefused(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM; }

}  // namespace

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

bool OutputFolder::IsTemporaryName(std::string_view name) {
  return name.starts_with(kTemporaryPrefix) && name.ends_with(kTemporarySuffix);
}

ResultCode OutputFolder::CreateTemporaryFile(int& fd, std::string& temporaryName) {
  fd = -1;
  if (fd_ < 0) return ERROR_INVALID_HANDLE;
  for (unsigned attempt = 0; attempt < kMaxTemporaryTries; ++attempt) {
    temporaryName = RandomTemporaryName();
    fd = ::openat(fd_, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (hooks_.created) hooks_.created(fd_, temporaryName);
      return ERROR_SUCCESS;
    }
    if (errno != EEXIST) return ResultFromErrno(errno);
  }
  return ERROR_FILE_EXISTS;
}

ResultCode OutputFolder::MoveNoReplace(const char* from, const char* to) {
  if (method_ == PublishMethod::kRenameNoReplace) {
    if (::renameat2(fd_, from, fd_, to, RENAME_NOREPLACE) == 0) return ERROR_SUCCESS;
    if (!MethodRefused(errno)) return ResultFromErrno(errno);
    method_ = PublishMethod::kLinkThenUnlink;
  }
  if (method_ == PublishMethod::kLinkThenUnlink) {
    if (::linkat(fd_, from, fd_, to, 0) == 0) {
      ::unlinkat(fd_, from, 0);
      return ERROR_SUCCESS;
    }
    if (!MethodRefused(errno)) return ResultFromErrno(errno);
    method_ = PublishMethod::kCheckedRename;
  }
  // Without either, a name taken between the look and the rename would be
  // replaced; only this program writes temporary files here, so that takes
  // another program writing the very same name at the very same moment.
  struct stat info {};
  if (::fstatat(fd_, to, &info, AT_SYMLINK_NOFOLLOW) == 0) return ERROR_FILE_EXISTS;
  if (errno != ENOENT) return ResultFromErrno(errno);
  return ::renameat(fd_, from, fd_, to) == 0 ? ERROR_SUCCESS : ResultFromErrno(errno);
}

ResultCode OutputFolder::Publish(const std::string& temporaryName, const std::string& safeName,
                                 std::string& chosenName) {
  if (fd_ < 0) return ERROR_INVALID_HANDLE;
  for (unsigned number = 1; number <= kMaxNumberedNames; ++number) {
    chosenName = NumberedName(safeName, number, kMaxNameBytes);
    const ResultCode code = MoveNoReplace(temporaryName.c_str(), chosenName.c_str());
    if (code == ERROR_FILE_EXISTS) continue;
    if (code == ERROR_SUCCESS && hooks_.gone) hooks_.gone();
    return code;
  }
  return ERROR_FILE_EXISTS;
}

void OutputFolder::RemoveTemporary(const std::string& temporaryName) {
  if (fd_ >= 0) ::unlinkat(fd_, temporaryName.c_str(), 0);
  if (hooks_.gone) hooks_.gone();
}

}  // namespace velmora

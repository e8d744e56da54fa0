#include "platform/folder_handle.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/errno_mapping.h"

namespace velmora {

namespace {

// Whether the file system refuses a way of renaming rather than the rename itself.
bool MethodRefused(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM; }

}  // namespace

FolderHandle::~FolderHandle() { Close(); }

void FolderHandle::Close() {
  if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));
  handle_ = kNoHandle;
}

ResultCode FolderHandle::CreateFolders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return error ? ResultFromErrno(error.value()) : ERROR_SUCCESS;
}

ResultCode FolderHandle::Open(const std::filesystem::path& folder) {
  Close();
  path_ = folder;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ResultFromErrno(errno);
  handle_ = fd;
  return ERROR_SUCCESS;
}

ResultCode FolderHandle::CreateNew(const std::string& name, NewFile& file) {
  file = NewFile();
  if (handle_ == kNoHandle) return ERROR_INVALID_HANDLE;
  const int fd = ::openat(static_cast<int>(handle_), name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return ResultFromErrno(errno);
  file = NewFile(fd);
  return ERROR_SUCCESS;
}

void FolderHandle::RemoveFile(const std::string& name) {
  if (handle_ != kNoHandle) ::unlinkat(static_cast<int>(handle_), name.c_str(), 0);
}

ResultCode FolderHandle::RenameNoReplace(const std::string& from, const std::string& to) {
  if (handle_ == kNoHandle) return ERROR_INVALID_HANDLE;
  const int fd = static_cast<int>(handle_);
  if (method_ == RenameMethod::kRenameNoReplace) {
    if (::renameat2(fd, from.c_str(), fd, to.c_str(), RENAME_NOREPLACE) == 0) return ERROR_SUCCESS;
    if (!MethodRefused(errno)) return ResultFromErrno(errno);
    method_ = RenameMethod::kLinkThenUnlink;
  }
  if (method_ == RenameMethod::kLinkThenUnlink) {
    if (::linkat(fd, from.c_str(), fd, to.c_str(), 0) == 0) {
      ::unlinkat(fd, from.c_str(), 0);
      return ERROR_SUCCESS;
    }
    if (!MethodRefused(errno)) return ResultFromErrno(errno);
    method_ = RenameMethod::kCheckedRename;
  }
  // Without either, a name taken between the look and the rename would be
  // replaced: that takes another program creating that very name at that
  // very moment.
  struct stat info {};
  if (::fstatat(fd, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return ERROR_FILE_EXISTS;
  if (errno != ENOENT) return ResultFromErrno(errno);
  return ::renameat(fd, from.c_str(), fd, to.c_str()) == 0 ? ERROR_SUCCESS : ResultFromErrno(errno);
}

}  // namespace velmora

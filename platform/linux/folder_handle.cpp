/*
 * Linux folder handle built on a directory descriptor. Every create, open, remove and rename goes
 * through the *at calls relative to that descriptor, so a name is looked up only inside the folder
 * already opened, and O_EXCL or O_NOFOLLOW make each call refuse a name that is taken.
 * RenameNoReplace keeps the way of renaming that last worked in method_, so later calls on the
 * same folder start there.
 */
#include "platform/folder_handle.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/errno_mapping.h"
#include "platform/linux/unix_file_times.h"
#include "platform/utf8_path.h"

namespace velmora {

namespace {

// Whether the file system refuses a way of renaming rather than the rename itself.
bool MethodRefused(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM; }

// Keeps a name to one component of the parent: a slash, "." or ".." would reach outside it.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

ResultCode FolderHandle::CreateFolders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The filesystem library reports the system's errno value here; an existing folder is no error.
  return error ? ResultFromErrno(error.value()) : ERROR_SUCCESS;
}

ResultCode FolderHandle::Open(const std::filesystem::path& folder) {
  // Closing first means a reused handle never keeps the previous descriptor; path_ is set even
  // when the open fails.
  Close();
  path_ = folder;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ResultFromErrno(errno);
  handle_ = fd;
  return ERROR_SUCCESS;
}

ResultCode FolderHandle::OpenFolderIn(const FolderHandle& parent, const std::string& name, bool& created) {
  Close();
  created = false;
  if (parent.handle_ == kNoNativeHandle) return ERROR_INVALID_HANDLE;
  if (!IsPlainName(name)) return ERROR_INVALID_NAME;
  const int parentFd = static_cast<int>(parent.handle_);
  // An existing entry (EEXIST) falls through to the open, which then decides whether it is a
  // usable folder.
  if (::mkdirat(parentFd, name.c_str(), 0777) == 0) {
    created = true;
  } else if (errno != EEXIST) {
    return ResultFromErrno(errno);
  }
  // O_NOFOLLOW: a link of that name, to a folder or not, is refused, and
  // so is one put there between the mkdirat and the open.
  const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // ELOOP comes from O_NOFOLLOW meeting a link and ENOTDIR from O_DIRECTORY meeting a file; both
  // mean the name is taken by something that is not a folder.
  if (fd < 0) return errno == ELOOP || errno == ENOTDIR ? ERROR_FILE_EXISTS : ResultFromErrno(errno);
  handle_ = fd;
  // Unlike Open, path_ is set only on success.
  path_ = parent.path_ / PathFromUtf8(name);
  return ERROR_SUCCESS;
}

ResultCode FolderHandle::SetTimes(const FileTimes& times) {
  if (handle_ == kNoNativeHandle) return ERROR_INVALID_HANDLE;
  struct timespec unixTimes[2];
  ToUnixTimes(times, unixTimes);
  return ::futimens(static_cast<int>(handle_), unixTimes) == 0 ? ERROR_SUCCESS : ResultFromErrno(errno);
}

ResultCode FolderHandle::CreateNew(const std::string& name, NewFile& file) {
  // Reset first, so a failure leaves the caller an empty NewFile.
  file = NewFile();
  if (handle_ == kNoNativeHandle) return ERROR_INVALID_HANDLE;
  // O_CREAT with O_EXCL fails with EEXIST for any existing name, a dangling link included, so no
  // existing file is ever opened.
  const int fd = ::openat(static_cast<int>(handle_), name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return ResultFromErrno(errno);
  file = NewFile(fd);
  return ERROR_SUCCESS;
}

void FolderHandle::RemoveFile(const std::string& name) {
  // Failures are ignored; flag 0 never removes a folder.
  if (handle_ != kNoNativeHandle) ::unlinkat(static_cast<int>(handle_), name.c_str(), 0);
}

ResultCode FolderHandle::RenameNoReplace(const std::string& from, const std::string& to) {
  if (handle_ == kNoNativeHandle) return ERROR_INVALID_HANDLE;
  const int fd = static_cast<int>(handle_);
  if (method_ == RenameMethod::kRenameNoReplace) {
    if (::renameat2(fd, from.c_str(), fd, to.c_str(), RENAME_NOREPLACE) == 0) return ERROR_SUCCESS;
    // A genuine failure, such as a taken name (EEXIST), is returned without trying the next way.
    if (!MethodRefused(errno)) return ResultFromErrno(errno);
    // The step down is kept for every later rename in this folder.
    method_ = RenameMethod::kLinkThenUnlink;
  }
  if (method_ == RenameMethod::kLinkThenUnlink) {
    // linkat itself fails with EEXIST when `to` exists, so nothing is replaced; if the unlink then
    // fails, the file keeps both names.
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
  // AT_SYMLINK_NOFOLLOW makes a link count as taken, even one that points nowhere.
  if (::fstatat(fd, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return ERROR_FILE_EXISTS;
  // Any failure other than a missing name is reported, and no rename is attempted.
  if (errno != ENOENT) return ResultFromErrno(errno);
  return ::renameat(fd, from.c_str(), fd, to.c_str()) == 0 ? ERROR_SUCCESS : ResultFromErrno(errno);
}

}  // namespace velmora

#include "platform/folder_handle.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/linux/errno_mapping.h"

namespace velmora {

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

}  // namespace velmora

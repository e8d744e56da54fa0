#include "platform/folder_handle.h"

#include "platform/win32/handle_times.h"
#include "platform/win32/long_path.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace velmora {

namespace {

HANDLE ToHandle(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

ResultCode MakeFolderChain(const std::wstring& path) {
  if (Exists(path)) return IsFolder(path) ? ERROR_SUCCESS : ERROR_FILE_EXISTS;
  const std::wstring parent = LongParentPath(path);
  if (!parent.empty() && !Exists(parent)) {
    if (const ResultCode code = MakeFolderChain(parent); code != ERROR_SUCCESS) return code;
  }
  if (::CreateDirectoryW(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS) return ERROR_SUCCESS;
  return ResultFromLastError();
}

// The folder's path from the handle's own path, and a name in it.
std::wstring PathIn(const std::filesystem::path& folder, const std::string& name) {
  std::wstring path = folder.wstring();
  if (!path.ends_with(L'\\')) path += L'\\';
  return path + WideFromUtf8(name);
}

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/") == std::string::npos;
}

}  // namespace

ResultCode FolderHandle::CreateFolders(const std::filesystem::path& folder) {
  const std::wstring path = LongFullPath(folder);
  if (path.empty()) return ResultFromLastError();
  return MakeFolderChain(path);
}

ResultCode FolderHandle::Open(const std::filesystem::path& folder) {
  Close();
  const std::wstring path = LongFullPath(folder);
  if (path.empty()) return ResultFromLastError();
  path_ = path;
  // Held open without delete sharing, the folder can be neither removed nor
  // renamed while files are written into it.
  const HANDLE handle = ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ResultFromLastError();
  handle_ = reinterpret_cast<NativeHandle>(handle);
  if (!IsFolder(path)) {
    Close();
    return ERROR_PATH_NOT_FOUND;
  }
  return ERROR_SUCCESS;
}

ResultCode FolderHandle::OpenFolderIn(const FolderHandle& parent, const std::string& name, bool& created) {
  Close();
  created = false;
  if (parent.handle_ == kNoNativeHandle) return ERROR_INVALID_HANDLE;
  if (!IsPlainName(name)) return ERROR_INVALID_NAME;
  const std::wstring path = PathIn(parent.path_, name);
  if (::CreateDirectoryW(path.c_str(), nullptr)) {
    created = true;
  } else if (const DWORD error = ::GetLastError(); error != ERROR_ALREADY_EXISTS) {
    return ResultFromSystemError(error);
  }
  // FILE_FLAG_OPEN_REPARSE_POINT opens a junction or a link of that name
  // itself, never what it points at; it is refused below. Held open without
  // delete sharing, the folder cannot be swapped for one meanwhile.
  const HANDLE handle = ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_WRITE_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return IsFolder(path) ? ResultFromLastError() : ERROR_FILE_EXISTS;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    ::CloseHandle(handle);
    return ERROR_FILE_EXISTS;
  }
  handle_ = reinterpret_cast<NativeHandle>(handle);
  path_ = path;
  return ERROR_SUCCESS;
}

ResultCode FolderHandle::SetTimes(const FileTimes& times) {
  if (handle_ == kNoNativeHandle) return ERROR_INVALID_HANDLE;
  return SetHandleTimes(ToHandle(handle_), times);
}

ResultCode FolderHandle::CreateNew(const std::string& name, NewFile& file) {
  file = NewFile();
  if (handle_ == kNoNativeHandle) return ERROR_INVALID_HANDLE;
  if (!IsPlainName(name)) return ERROR_INVALID_NAME;
  const std::wstring path = PathIn(path_, name);
  // CREATE_NEW: an existing name, whatever it is, is never opened. Others
  // may only delete it: an interrupted program removes the file it was
  // writing that way.
  const HANDLE handle =
      ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A folder of that name refuses access rather than saying it exists.
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || Exists(path)) return ERROR_FILE_EXISTS;
    return ResultFromSystemError(error);
  }
  file = NewFile(reinterpret_cast<NativeHandle>(handle));
  return ERROR_SUCCESS;
}

void FolderHandle::RemoveFile(const std::string& name) {
  if (handle_ == kNoNativeHandle || !IsPlainName(name)) return;
  const std::wstring path = PathIn(path_, name);
  // A file made read-only is not deleted as it is.
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(path.c_str());
}

ResultCode FolderHandle::RenameNoReplace(const std::string& from, const std::string& to) {
  if (handle_ == kNoNativeHandle) return ERROR_INVALID_HANDLE;
  if (!IsPlainName(from) || !IsPlainName(to)) return ERROR_INVALID_NAME;
  const std::wstring target = PathIn(path_, to);
  // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken.
  if (::MoveFileExW(PathIn(path_, from).c_str(), target.c_str(), 0)) return ERROR_SUCCESS;
  const DWORD error = ::GetLastError();
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || Exists(target)) return ERROR_FILE_EXISTS;
  return ResultFromSystemError(error);
}

}  // namespace velmora

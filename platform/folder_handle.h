#pragma once
#include <filesystem>
#include <string>

#include "platform/new_file.h"
#include "platform/result_code.h"

namespace velmora {

// An open folder in which files are only ever created new: a name that
// exists (a file, a folder, a link) is never opened, replaced or followed.
class FolderHandle {
 public:
  using NativeHandle = std::intptr_t;

  FolderHandle() = default;
  ~FolderHandle();
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  // Creates `folder` and the folders above it that are missing.
  static ResultCode CreateFolders(const std::filesystem::path& folder);

  // Opens the existing folder `folder`.
  ResultCode Open(const std::filesystem::path& folder);
  // Creates the file `name` (UTF-8, one path component) for writing.
  // ERROR_FILE_EXISTS when the name is taken.
  ResultCode CreateNew(const std::string& name, NewFile& file);
  // Removes the file `name` that this folder created.
  void RemoveFile(const std::string& name);

 private:
  static constexpr NativeHandle kNoHandle = -1;
  void Close();

  std::filesystem::path path_;
  NativeHandle handle_ = kNoHandle;
};

}  // namespace velmora

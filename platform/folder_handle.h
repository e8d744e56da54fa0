#pragma once
#include <filesystem>
#include <string>

#include "platform/file_times.h"
#include "platform/native_handle.h"
#include "platform/new_file.h"
#include "platform/result_code.h"

namespace velmora {

// An open folder in which files are only ever created new: a name that
// exists (a file, a folder, a link) is never opened, replaced or followed.
class FolderHandle {
 public:
  // How a file gets a new name without replacing one that exists. On Linux
  // not every file system has an atomic rename that refuses a taken name:
  // the folder starts with the first way and steps down by itself when the
  // file system refuses one. Windows always renames the first way.
  enum class RenameMethod {
    kRenameNoReplace,  // an atomic rename that refuses a taken name
    kLinkThenUnlink,   // a hard link under the new name, then the old name removed
    kCheckedRename,    // a plain rename once the name is seen to be free (no links there)
  };

  FolderHandle() = default;
  ~FolderHandle();
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  // Creates `folder` and the folders above it that are missing.
  static ResultCode CreateFolders(const std::filesystem::path& folder);

  // Opens the existing folder `folder`.
  ResultCode Open(const std::filesystem::path& folder);
  // Opens the folder `name` (UTF-8, one path component) inside `parent`,
  // creating it when missing (`created` says so). A name taken by anything
  // else, a link or a junction to a folder included, is never followed:
  // ERROR_FILE_EXISTS then.
  ResultCode OpenFolderIn(const FolderHandle& parent, const std::string& name, bool& created);
  // Gives the open folder itself these times.
  ResultCode SetTimes(const FileTimes& times);
  // Creates the file `name` (UTF-8, one path component) for writing.
  // ERROR_FILE_EXISTS when the name is taken.
  ResultCode CreateNew(const std::string& name, NewFile& file);
  // Removes the file `name` that this folder created.
  void RemoveFile(const std::string& name);
  // Gives the file `from`, which this folder created and which is closed,
  // the name `to` unless that name exists (a file, a folder, a link):
  // ERROR_FILE_EXISTS then, and nothing changes.
  ResultCode RenameNoReplace(const std::string& from, const std::string& to);
  void UseRenameMethod(RenameMethod method) { method_ = method; }
  RenameMethod Method() const { return method_; }

  // The open folder as the system knows it, for an interrupt handler that
  // removes a file in it.
  NativeHandle Native() const { return handle_; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  void Close();

  std::filesystem::path path_;
  NativeHandle handle_ = kNoNativeHandle;
  RenameMethod method_ = RenameMethod::kRenameNoReplace;
};

}  // namespace velmora

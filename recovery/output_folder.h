#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_name_limit.h"
#include "platform/folder_handle.h"
#include "platform/new_file.h"
#include "platform/result_code.h"
#include "recovery/source_folder_path.h"

namespace velmora {

// The folder that recovered files are written into. A name in it means a
// whole file: a large file is written under a temporary name
// (".velmora-<random>.part", which no recovered file is ever given) and
// takes its final name only once it is whole; a small one, read whole into
// memory first, is created under its final name and written at once, and
// the temporary-file hooks remove it if the program is interrupted
// meanwhile (a rename per file would double the folder's work). A name that exists (a
// file of the user's, one recovered earlier, a link) is never opened,
// replaced or followed; the next free "name (2).ext", "name (3).ext", ... is
// taken instead. Files can keep their folders from the disk, recreated
// below this one.
class OutputFolder {
 public:
  // Where files go whose folders on the disk are not known (the chain of
  // parents breaks), with the part of their path below the break.
  static constexpr const char* kUnknownFolderName = "_unknown folder";

  // Told when a file not yet whole appears in the folder (a temporary file,
  // or a small file under its final name) and when it is gone again or
  // whole, so that a program being interrupted can remove it. Called on the
  // thread that writes the file.
  struct TemporaryFileHooks {
    std::function<void(const FolderHandle& folder, const std::string& name)> created;
    std::function<void()> gone;
  };

  OutputFolder() = default;
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Opens the folder, creating it (and its parents) when `create` is set.
  ResultCode Open(const std::filesystem::path& folder, bool create);
  const std::filesystem::path& Path() const { return path_; }

  void SetTemporaryFileHooks(TemporaryFileHooks hooks) { hooks_ = std::move(hooks); }
  // How whole files get their names; see FolderHandle.
  void UseRenameMethod(FolderHandle::RenameMethod method) { handle_.UseRenameMethod(method); }
  FolderHandle::RenameMethod RenameMethod() const { return handle_.Method(); }

  // Whether files go into their folders from the disk, recreated below this
  // one, rather than all into this one.
  void KeepFolders(bool keep) { keepFolders_ = keep; }
  bool KeepsFolders() const { return keepFolders_; }
  // Opens in `sub` the folder below this one that stands for `source`,
  // creating the folders that are missing. Each name is made safe as a
  // file's is (SafeOutputName); one taken by a file or a link, which is
  // never followed, gives way to "name (2)", and so on. Nothing is ever
  // created outside this folder.
  ResultCode OpenSubfolder(const SourceFolderPath& source, OutputFolder& sub);
  // Gives the folders that OpenSubfolder created the times they have on the
  // disk: once every file is in them, since each new file moves them on.
  void StampFolders();

  // How large a file may be to be read whole into memory and written under
  // its final name at once (kHeldFileBytes unless a test makes it smaller).
  static constexpr std::uint64_t kHeldFileBytes = 1 << 20;
  void HoldFilesUpTo(std::uint64_t bytes) { heldFileBytes_ = bytes; }
  std::uint64_t HeldFileBytes() const { return heldFileBytes_; }

  // Creates the first free one of `safeName`, "name (2).ext", ... as a new,
  // empty file, open for writing in `file`, for a file written at once;
  // `chosenName` tells which. The hooks count it as not yet whole until
  // FileWhole or RemoveUnfinished.
  ResultCode CreateFinalFile(const std::string& safeName, NewFile& file, std::string& chosenName);
  // The file made by CreateFinalFile is whole (and closed).
  void FileWhole();

  // Creates a new, empty temporary file, open for writing in `file`.
  ResultCode CreateTemporaryFile(NewFile& file, std::string& temporaryName);
  // Gives the whole (closed) temporary file its final name, the first free
  // one of `safeName`, "name (2).ext", ...; `chosenName` tells which.
  ResultCode Publish(const std::string& temporaryName, const std::string& safeName, std::string& chosenName);
  // Removes a file not yet whole that this folder created, temporary or
  // under its final name (a recovery that failed).
  void RemoveUnfinished(const std::string& name);

  // Whether `name` has the form of a temporary file's name.
  static bool IsTemporaryName(std::string_view name);

 private:
  // A folder made below this one, by the safe names down to it.
  struct MadeFolder {
    std::vector<std::string> names;
    FileTimes times;
  };

  // Opens in `target` the folder below this one that `names` lead to,
  // creating what is missing. With `nextFree`, a name taken by anything but
  // a folder gives way to the next free numbered one; `chosen` gets the
  // names taken and `made` the positions of the folders created.
  ResultCode OpenPath(const std::vector<std::string>& names, bool nextFree, FolderHandle& target,
                      std::vector<std::string>& chosen, std::vector<std::size_t>& made);

  // Calls `take` with `safeName`, then "name (2).ext", ... while it answers
  // ERROR_FILE_EXISTS; `chosenName` gets the last name tried.
  ResultCode TakeFreeName(const std::string& safeName, std::string& chosenName,
                          const std::function<ResultCode(const std::string&)>& take);

  std::filesystem::path path_;
  FolderHandle handle_;
  // How long a name its file system takes; asked when it opens.
  FileNameLimit nameLimit_;
  TemporaryFileHooks hooks_;
  bool keepFolders_ = false;
  std::uint64_t heldFileBytes_ = kHeldFileBytes;
  std::vector<MadeFolder> madeFolders_;
};

}  // namespace velmora

#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/folder_handle.h"
#include "platform/new_file.h"
#include "platform/result_code.h"

namespace velmora {

// The folder that recovered files are written into. A file is written under
// a temporary name (".velmora-<random>.part", which no recovered file is ever
// given) and takes its final name only once it is whole, so an interrupted
// run never leaves a cut-short file under a real name. A name that exists (a
// file of the user's, one recovered earlier, a link) is never opened,
// replaced or followed; the next free "name (2).ext", "name (3).ext", ... is
// taken instead.
class OutputFolder {
 public:
  // The longest name, in UTF-8 bytes: what a Linux file system holds. It
  // never has more UTF-16 units than that, so Windows takes it too.
  static constexpr std::size_t kMaxNameBytes = 255;

  // Told when a temporary file appears in the folder and when it is gone
  // again (given its name, or removed), so that a program being interrupted
  // can remove it. Called on the thread that writes the file.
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

  // Creates a new, empty temporary file, open for writing in `file`.
  ResultCode CreateTemporaryFile(NewFile& file, std::string& temporaryName);
  // Gives the whole (closed) temporary file its final name, the first free
  // one of `safeName`, "name (2).ext", ...; `chosenName` tells which.
  ResultCode Publish(const std::string& temporaryName, const std::string& safeName, std::string& chosenName);
  // Removes a temporary file that this folder created (a recovery that failed).
  void RemoveTemporary(const std::string& temporaryName);

  // Whether `name` has the form of a temporary file's name.
  static bool IsTemporaryName(std::string_view name);

 private:
  std::filesystem::path path_;
  FolderHandle handle_;
  TemporaryFileHooks hooks_;
};

}  // namespace velmora

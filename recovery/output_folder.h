#pragma once
#include <filesystem>
#include <string>

#include "platform/folder_handle.h"
#include "platform/new_file.h"
#include "platform/result_code.h"

namespace velmora {

// The folder that recovered files are written into. Files are only ever
// created new in it: a name that exists (a file of the user's, one recovered
// earlier, a link) is never opened, replaced or followed; the next free
// "name (2).ext", "name (3).ext", ... is taken instead.
class OutputFolder {
 public:
  // The longest name, in UTF-8 bytes: what a Linux file system holds. It
  // never has more UTF-16 units than that, so Windows takes it too.
  static constexpr std::size_t kMaxNameBytes = 255;

  OutputFolder() = default;
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Opens the folder, creating it (and its parents) when `create` is set.
  ResultCode Open(const std::filesystem::path& folder, bool create);
  const std::filesystem::path& Path() const { return path_; }

  // Creates a new, empty file for `safeName`; `file` is open for writing and
  // `chosenName` tells the name it got.
  ResultCode CreateUniqueFile(const std::string& safeName, NewFile& file, std::string& chosenName);
  // Removes a file that this folder created (a recovery that failed).
  void Remove(const std::string& chosenName);

 private:
  std::filesystem::path path_;
  FolderHandle handle_;
};

}  // namespace velmora

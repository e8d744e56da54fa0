#pragma once
#include <filesystem>
#include <string>

#include "platform/result_code.h"

namespace velmora {

// The folder that recovered files are written into. Files are only ever
// created new in it: a name that exists (a file of the user's, one recovered
// earlier, a link) is never opened, replaced or followed; the next free
// "name (2).ext", "name (3).ext", ... is taken instead.
class OutputFolder {
 public:
  static constexpr std::size_t kMaxNameBytes = 255;

  OutputFolder() = default;
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Opens the folder, creating it (and its parents) when `create` is set.
  ResultCode Open(const std::filesystem::path& folder, bool create);
  const std::filesystem::path& Path() const { return path_; }
  int Descriptor() const { return fd_; }

  // Creates a new, empty file for `safeName`; `fd` is open for writing and
  // `chosenName` tells the name it got.
  ResultCode CreateUniqueFile(const std::string& safeName, int& fd, std::string& chosenName);
  // Removes a file that this folder created (a recovery that failed).
  void Remove(const std::string& chosenName);

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace velmora

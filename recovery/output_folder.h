#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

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
  static constexpr std::size_t kMaxNameBytes = 255;

  // How a whole file gets its final name without replacing one that exists.
  // The folder starts with the first and steps down by itself when the
  // output file system refuses one.
  enum class PublishMethod {
    kRenameNoReplace,  // an atomic rename that refuses a taken name
    kLinkThenUnlink,   // a hard link under the final name, then the temporary name removed
    kCheckedRename,    // a plain rename once the name is seen to be free (file systems without links)
  };

  // Told when a temporary file appears in the folder and when it is gone
  // again (published or removed), so that a program being interrupted can
  // remove it. Called on the thread that writes the file.
  struct TemporaryFileHooks {
    std::function<void(int folderFd, const std::string& name)> created;
    std::function<void()> gone;
  };

  OutputFolder() = default;
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Opens the folder, creating it (and its parents) when `create` is set.
  ResultCode Open(const std::filesystem::path& folder, bool create);
  const std::filesystem::path& Path() const { return path_; }
  int Descriptor() const { return fd_; }

  void SetTemporaryFileHooks(TemporaryFileHooks hooks) { hooks_ = std::move(hooks); }
  void UsePublishMethod(PublishMethod method) { method_ = method; }
  PublishMethod Method() const { return method_; }

  // Creates a new, empty temporary file; `fd` is open for writing.
  ResultCode CreateTemporaryFile(int& fd, std::string& temporaryName);
  // Gives the whole temporary file its final name, the first free one of
  // `safeName`, "name (2).ext", ...; `chosenName` tells which.
  ResultCode Publish(const std::string& temporaryName, const std::string& safeName, std::string& chosenName);
  // Removes a temporary file that this folder created (a recovery that failed).
  void RemoveTemporary(const std::string& temporaryName);

  // Whether `name` has the form of a temporary file's name.
  static bool IsTemporaryName(std::string_view name);

 private:
  // Moves `from` to `to` in the folder unless `to` exists: ERROR_SUCCESS,
  // ERROR_FILE_EXISTS, or why it failed.
  ResultCode MoveNoReplace(const char* from, const char* to);

  std::filesystem::path path_;
  int fd_ = -1;
  PublishMethod method_ = PublishMethod::kRenameNoReplace;
  TemporaryFileHooks hooks_;
};

}  // namespace velmora

/*
 * Writes a settings file whole, first making the listed folders. When an owner is given, it hands
 * the new folders and the file to that user.
 */
#include "platform/whole_file_write.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kFileMode = 0666;  // less the umask

bool HandTo(const std::filesystem::path& path, const std::optional<FileOwner>& owner) {
  if (!owner) return true;
  return ::fchownat(AT_FDCWD, path.c_str(), owner->uid, owner->gid, AT_SYMLINK_NOFOLLOW) == 0;
}

// mkdir makes one level at a time, so folders must come parent first; folders that already exist
// are neither changed nor handed over.
bool MakeMissingFolders(const std::vector<std::filesystem::path>& folders, const std::optional<FileOwner>& owner) {
  for (const std::filesystem::path& folder : folders) {
    if (::mkdir(folder.c_str(), kPrivateFolderMode) == 0) {
      if (!HandTo(folder, owner)) return false;
    } else if (errno != EEXIST) {
      return false;
    }
  }
  return true;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure, so the loop cannot spin.
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool WriteWholeFile(const std::filesystem::path& path, std::string_view text,
                    const std::vector<std::filesystem::path>& folders, const std::optional<FileOwner>& owner) {
  if (!MakeMissingFolders(folders, owner)) return false;
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  // When writing for another user, a link placed at the path is not followed.
  if (owner) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags, kFileMode);
  if (fd < 0) return false;
  bool done = WriteAll(fd, text);
  if (done && owner) done = ::fchown(fd, owner->uid, owner->gid) == 0;
  // A failing close can report a lost write, so it fails the call too.
  if (::close(fd) != 0) done = false;
  return done;
}

}  // namespace velmora

/*
 * Reads a whole regular file into a string in one go, up to a size limit. On failure it fills
 * `error` with a message that gives the file's absolute path and the system's reason.
 */
#include "platform/text_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

std::string OpenError(const std::filesystem::path& path, const std::string& cause) {
  return "Cannot open file \"" + std::filesystem::absolute(path).lexically_normal().string() + "\". " + cause;
}

// Closes the descriptor on every return path; it cannot be copied, so it closes only once.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string& error, std::size_t maxBytes) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    error = OpenError(path, std::strerror(errno));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = OpenError(path, std::strerror(S_ISDIR(info.st_mode) ? EISDIR : EINVAL));
    return std::nullopt;
  }
  // Checked before the string is allocated, so an oversized file costs no memory.
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    error = OpenError(path, std::strerror(EFBIG));
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t got = ::read(file.get(), text.data() + done, text.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = OpenError(path, std::strerror(errno));
      return std::nullopt;
    }
    // A file that shrank after fstat ends the loop early, and the text is cut to what was read; a
    // file that grew yields only st_size bytes.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  text.resize(done);
  return text;
}

}  // namespace velmora

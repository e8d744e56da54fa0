/*
 * Linux versions of the per-system test helpers: fixed answers for the null device and case rules,
 * file times read with lstat and turned into FILETIME counts, and a time zone switched through TZ
 * for the life of a ScopedTimeZone. Times go through ToFileTime, so they compare directly with
 * what NTFS stores.
 */
#include "test_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace velmora::testing {

std::string NullDevicePath() { return "/dev/null"; }

bool NamesIgnoreCase() { return false; }

namespace {

std::uint64_t ToFileTime(const struct timespec& time) {
  // FILETIME counts 100 ns ticks from 1601; the constant is 1970-01-01 in those ticks. Example:
  // tv_sec 1, tv_nsec 500 gives 10000000 + 5 + the constant.
  constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000;
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100 +
                                    kUnixEpochAsFileTime);
}

}  // namespace

FileTimes StoredFileTimes(const std::filesystem::path& path) {
  struct stat info {};
  // lstat reads a symbolic link's own times rather than its target's; on failure every time comes
  // back 0.
  if (::lstat(path.c_str(), &info) != 0) return {};
  return {0, ToFileTime(info.st_mtim), ToFileTime(info.st_atim)};
}

std::filesystem::path TempPath(const std::string& name) {
  // The process id in the name keeps runs of the test binary in parallel from sharing a path.
  return std::filesystem::temp_directory_path() / ("velmora-" + std::to_string(::getpid()) + "-" + name);
}

// The offset and summer-time arguments go unused here, because TZ can always be set, so active_ is
// always true.
ScopedTimeZone::ScopedTimeZone(const char* posixRule, int, bool) {
  if (const char* old = std::getenv("TZ")) {
    saved_ = old;
    hadZone_ = true;
  }
  ::setenv("TZ", posixRule, 1);
  ::tzset();
  active_ = true;
}

ScopedTimeZone::~ScopedTimeZone() {
  // Puts TZ back as it was, or removes it if there was none; tzset makes the C library read it
  // again.
  if (hadZone_) ::setenv("TZ", saved_.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

}  // namespace velmora::testing

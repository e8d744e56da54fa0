#include "test_system.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace velmora::testing {

std::string NullDevicePath() { return "/dev/null"; }

bool NamesIgnoreCase() { return false; }

std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("velmora-" + std::to_string(::getpid()) + "-" + name);
}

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
  if (hadZone_) ::setenv("TZ", saved_.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

}  // namespace velmora::testing

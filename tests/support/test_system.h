#pragma once
// What differs between the systems the tests run on.
#include <filesystem>
#include <string>

#include "platform/file_times.h"

namespace velmora::testing {

// A path that opens a character device, not a disk or a file: "/dev/null", "NUL".
std::string NullDevicePath();

// Whether the file system of the temporary folder takes names that differ
// only in case for the same name (Windows).
bool NamesIgnoreCase();

// The times a file or folder carries, as FILETIMEs; the creation time is 0
// where the system keeps none that a program can set (Linux).
FileTimes StoredFileTimes(const std::filesystem::path& path);

// A fresh path in the temporary folder, unique to this process.
std::filesystem::path TempPath(const std::string& name);

// Sets the local time zone for the life of the object, where the process can
// change it (Linux). On Windows the zone comes from the environment when the
// process starts; then Active() tells whether it is the one asked for.
class ScopedTimeZone {
 public:
  // `posixRule` as for TZ ("UTC0", "CET-1CEST,M3.5.0,M10.5.0/3");
  // `standardOffsetMinutes` east of UTC and `summerTime` describe it.
  ScopedTimeZone(const char* posixRule, int standardOffsetMinutes, bool summerTime);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  bool Active() const { return active_; }

 private:
  std::string saved_;
  bool hadZone_ = false;
  bool active_ = false;
};

}  // namespace velmora::testing

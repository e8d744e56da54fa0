/*
 * Windows versions of the per-system test helpers. File times come through a handle opened only to
 * read attributes. ScopedTimeZone cannot change the process's zone, so it only reports whether the
 * current zone matches the offset and summer-time setting asked for.
 */
#include "test_system.h"

#include <unistd.h>

#include <windows.h>

namespace velmora::testing {

std::string NullDevicePath() { return "NUL"; }

bool NamesIgnoreCase() { return true; }

FileTimes StoredFileTimes(const std::filesystem::path& path) {
  // Backup semantics let the call open folders too. Opening the reparse point reads a link's own
  // times, matching lstat on Linux.
  const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  // As on Linux, any failure gives all-zero times.
  if (handle == INVALID_HANDLE_VALUE) return {};
  FILETIME creation{}, access{}, modification{};
  const bool read = ::GetFileTime(handle, &creation, &access, &modification);
  ::CloseHandle(handle);
  if (!read) return {};
  const auto value = [](const FILETIME& time) {
    // A FILETIME is a 64-bit count split into two 32-bit halves.
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  // Reordered from GetFileTime's creation, access, write order into FileTimes' creation,
  // modification, access.
  return {value(creation), value(modification), value(access)};
}

std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("velmora-" + std::to_string(::getpid()) + "-" + name);
}

ScopedTimeZone::ScopedTimeZone(const char*, int standardOffsetMinutes, bool summerTime) {
  TIME_ZONE_INFORMATION zone{};
  if (::GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return;
  // A zone counts as having summer time only when it has a start date and the daylight bias is
  // nonzero.
  const bool hasSummerTime = zone.DaylightDate.wMonth != 0 && zone.DaylightBias != 0;
  // Bias is in minutes west of UTC, so it is negated. Example: Central European zone, Bias -60,
  // matches standardOffsetMinutes 60.
  active_ = -zone.Bias == standardOffsetMinutes && hasSummerTime == summerTime;
}

// Nothing was changed, so there is nothing to restore.
ScopedTimeZone::~ScopedTimeZone() = default;

}  // namespace velmora::testing

#include "test_system.h"

#include <unistd.h>

#include <windows.h>

namespace velmora::testing {

std::string NullDevicePath() { return "NUL"; }

bool NamesIgnoreCase() { return true; }

std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("velmora-" + std::to_string(::getpid()) + "-" + name);
}

ScopedTimeZone::ScopedTimeZone(const char*, int standardOffsetMinutes, bool summerTime) {
  TIME_ZONE_INFORMATION zone{};
  if (::GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return;
  const bool hasSummerTime = zone.DaylightDate.wMonth != 0 && zone.DaylightBias != 0;
  active_ = -zone.Bias == standardOffsetMinutes && hasSummerTime == summerTime;
}

ScopedTimeZone::~ScopedTimeZone() = default;

}  // namespace velmora::testing

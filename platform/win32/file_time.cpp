#include "platform/file_time.h"

#include <windows.h>

namespace velmora {

namespace {

constexpr std::uint64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFULL;

FILETIME ToFileTime(std::uint64_t value) {
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

std::uint64_t FromFileTime(const FILETIME& value) {
  return (static_cast<std::uint64_t>(value.dwHighDateTime) << 32) | value.dwLowDateTime;
}

using ZoneConversion = BOOL(WINAPI*)(const DYNAMIC_TIME_ZONE_INFORMATION*, const SYSTEMTIME*, SYSTEMTIME*);

// The local zone with its rules for each year, as they changed over the
// years, and the call that applies them (Windows 7 and later; Wine lacks
// it). Both are looked up once.
struct LocalZone {
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  ZoneConversion toLocal = nullptr;
};

const LocalZone& TheLocalZone() {
  static const LocalZone local = [] {
    LocalZone found;
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const FARPROC call = kernel == nullptr ? nullptr : ::GetProcAddress(kernel, "SystemTimeToTzSpecificLocalTimeEx");
    if (call != nullptr && ::GetDynamicTimeZoneInformation(&found.zone) != TIME_ZONE_ID_INVALID) {
      found.toLocal = reinterpret_cast<ZoneConversion>(reinterpret_cast<void*>(call));
    }
    return found;
  }();
  return local;
}

// Without the yearly rules, the zone's present rule serves for every year.
bool ToLocalFields(const SYSTEMTIME& utc, SYSTEMTIME& local) {
  const LocalZone& zone = TheLocalZone();
  if (zone.toLocal != nullptr) return zone.toLocal(&zone.zone, &utc, &local);
  return ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
}

}  // namespace

bool ToLocalFileTime(std::uint64_t utc, std::uint64_t& local) {
  local = utc;
  if (utc > kMaxFileTime) return false;
  // The zone's rules for the stamped date (summer time included), as the
  // Linux build applies them: a calendar round trip through the local zone,
  // whose offset is then added to the exact value.
  const FILETIME utcTime = ToFileTime(utc);
  SYSTEMTIME utcFields{};
  SYSTEMTIME localFields{};
  FILETIME localTime{};
  FILETIME truncatedUtc{};
  if (!::FileTimeToSystemTime(&utcTime, &utcFields) || !ToLocalFields(utcFields, localFields) ||
      !::SystemTimeToFileTime(&localFields, &localTime) || !::SystemTimeToFileTime(&utcFields, &truncatedUtc)) {
    return false;
  }
  const auto offset = static_cast<std::int64_t>(FromFileTime(localTime) - FromFileTime(truncatedUtc));
  const std::int64_t shifted = static_cast<std::int64_t>(utc) + offset;
  if (shifted < 0) return false;
  local = static_cast<std::uint64_t>(shifted);
  return true;
}

bool FileTimeToCalendar(std::uint64_t fileTime, CalendarTime& calendar) {
  if (fileTime > kMaxFileTime) return false;
  const FILETIME value = ToFileTime(fileTime);
  SYSTEMTIME fields{};
  if (!::FileTimeToSystemTime(&value, &fields)) return false;
  calendar.year = fields.wYear;
  calendar.month = fields.wMonth;
  calendar.day = fields.wDay;
  calendar.hour = fields.wHour;
  calendar.minute = fields.wMinute;
  calendar.second = fields.wSecond;
  return true;
}

}  // namespace velmora

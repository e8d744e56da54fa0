#pragma once
// Conversions of NTFS time stamps (FILETIME: 100 ns intervals since
// 1601-01-01 00:00 UTC) to local time and to calendar fields.
#include <cstdint>

namespace velmora {

struct CalendarTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Converts a UTC FILETIME to local time with the time-zone offset that was in
// force at that moment (summer time included). On failure `local` receives
// `utc` unchanged and the result is false.
bool ToLocalFileTime(std::uint64_t utc, std::uint64_t& local);

// Splits a FILETIME into calendar fields; false (fields untouched) when the
// value is too large for a calendar date (2^63 and above).
bool FileTimeToCalendar(std::uint64_t fileTime, CalendarTime& calendar);

}  // namespace velmora

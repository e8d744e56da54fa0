/*
 * Converts FILETIMEs by way of Unix seconds. Local time comes from the C library's time-zone
 * offset for that second, applied to the full tick count so sub-second ticks survive. Calendar
 * fields come from a pure day-count algorithm, independent of the time zone.
 */
#include "platform/file_time.h"

#include <ctime>

namespace velmora {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochSeconds = 11'644'473'600;
// The largest signed 64-bit value, so every cast of an accepted FILETIME to std::int64_t keeps its
// value.
constexpr std::uint64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFULL;

// Days since 1970-01-01 to a civil date (proleptic Gregorian calendar).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  // Floor division: 146097 is the day count of 400 Gregorian years, and negative days must still
  // land in the era before.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

bool ToLocalFileTime(std::uint64_t utc, std::uint64_t& local) {
  local = utc;
  if (utc > kMaxFileTime) return false;
  const std::int64_t unixSeconds = static_cast<std::int64_t>(utc / kTicksPerSecond) - kUnixEpochSeconds;
  const std::time_t moment = static_cast<std::time_t>(unixSeconds);
  std::tm fields{};
  if (::localtime_r(&moment, &fields) == nullptr) return false;
  // tm_gmtoff is in seconds east of UTC; for example, 3600 adds 36,000,000,000 ticks. A west
  // offset near 1601 can turn the result negative, which is refused.
  const std::int64_t shifted = static_cast<std::int64_t>(utc) + std::int64_t{fields.tm_gmtoff} * kTicksPerSecond;
  if (shifted < 0) return false;
  local = static_cast<std::uint64_t>(shifted);
  return true;
}

bool FileTimeToCalendar(std::uint64_t fileTime, CalendarTime& calendar) {
  if (fileTime > kMaxFileTime) return false;
  const std::int64_t seconds = static_cast<std::int64_t>(fileTime / kTicksPerSecond) - kUnixEpochSeconds;
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // C++ division truncates toward zero: one second before 1970 gives days 0 and rest -1, corrected
  // here to day -1 and rest 86399, so 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  CivilFromDays(days, calendar.year, calendar.month, calendar.day);
  calendar.hour = static_cast<int>(rest / 3600);
  calendar.minute = static_cast<int>(rest % 3600 / 60);
  calendar.second = static_cast<int>(rest % 60);
  return true;
}

}  // namespace velmora

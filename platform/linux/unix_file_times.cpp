/*
 * Turns file times, counted in 100 ns steps since 1601, into the timespec pairs that futimens
 * takes.
 */
#include "platform/linux/unix_file_times.h"

#include <cstdint>
#include <limits>

namespace velmora {

namespace {

// 100 ns intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000;
constexpr std::int64_t kIntervalsPerSecond = 10000000;
constexpr long kNanosecondsPerInterval = 100;

struct timespec ToUnixTime(std::uint64_t fileTime) {
  struct timespec unixTime {};
  // Values beyond the int64 range would turn negative when cast, so they are omitted, as 0 is.
  if (fileTime == 0 || fileTime > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    unixTime.tv_nsec = UTIME_OMIT;
    return unixTime;
  }
  // One step before 1970 gives since1970 of -1, so seconds 0 and rest -1, which the step below
  // turns into -1 s plus 999999900 ns.
  const std::int64_t since1970 = static_cast<std::int64_t>(fileTime) - kUnixEpochAsFileTime;
  std::int64_t seconds = since1970 / kIntervalsPerSecond;
  std::int64_t rest = since1970 % kIntervalsPerSecond;
  // Times before 1970 round down to the whole second below.
  if (rest < 0) {
    rest += kIntervalsPerSecond;
    --seconds;
  }
  unixTime.tv_sec = static_cast<time_t>(seconds);
  unixTime.tv_nsec = static_cast<long>(rest) * kNanosecondsPerInterval;
  return unixTime;
}

}  // namespace

void ToUnixTimes(const FileTimes& times, struct timespec (&unixTimes)[2]) {
  unixTimes[0] = ToUnixTime(times.access);
  unixTimes[1] = ToUnixTime(times.modification);
}

}  // namespace velmora

// NTFS times as Linux takes them: nanoseconds, times before 1970 rounded to
// the second below, and times that mean nothing left as they are.
#include "platform/linux/unix_file_times.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr std::uint64_t kUnixEpoch = 116444736000000000;  // 1970-01-01 as a FILETIME

TEST(UnixFileTimes, FileTimesBecomeSecondsAndNanoseconds) {
  struct Case {
    std::uint64_t fileTime;
    time_t seconds;
    long nanoseconds;
  };
  const Case cases[] = {
      {kUnixEpoch, 0, 0},
      {kUnixEpoch + 1, 0, 100},
      {kUnixEpoch + 15'000'000, 1, 500'000'000},
      {kUnixEpoch - 1, -1, 999'999'900},
      {1, -11'644'473'600, 100},
      {131643702001234567, 1'519'896'600, 123'456'700},
  };
  for (const Case& c : cases) {
    struct timespec times[2];
    ToUnixTimes({0, c.fileTime, c.fileTime}, times);
    for (const struct timespec& time : times) {
      EXPECT_EQ(time.tv_sec, c.seconds) << c.fileTime;
      EXPECT_EQ(time.tv_nsec, c.nanoseconds) << c.fileTime;
    }
  }
}

TEST(UnixFileTimes, ZeroAndTimesBeyondAnyDateAreLeftAlone) {
  struct timespec times[2];
  ToUnixTimes({0, 0, 0x8000000000000000ULL}, times);
  EXPECT_EQ(times[0].tv_nsec, UTIME_OMIT);  // access
  EXPECT_EQ(times[1].tv_nsec, UTIME_OMIT);  // modification
}

}  // namespace
}  // namespace velmora

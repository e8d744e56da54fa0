#pragma once
#include <sys/stat.h>

#include "platform/file_times.h"

namespace velmora {

// The access and modification times of `times` in the form futimens and
// utimensat take ([0] access, [1] modification); a time of 0, or one too
// large for a date, becomes UTIME_OMIT.
void ToUnixTimes(const FileTimes& times, struct timespec (&unixTimes)[2]);

}  // namespace velmora

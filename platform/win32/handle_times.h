#pragma once
#include "platform/file_times.h"
#include "platform/result_code.h"

namespace velmora {

// Sets the creation, access and last-write times of the file or folder open
// as `handle` (a HANDLE with the right to write attributes); a time of 0 is
// left as it is.
ResultCode SetHandleTimes(void* handle, const FileTimes& times);

}  // namespace velmora

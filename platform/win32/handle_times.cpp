#include "platform/win32/handle_times.h"

#include "platform/win32/system_error.h"

#include <windows.h>

namespace velmora {

namespace {

// The FILETIME to pass, or none for a time left as it is.
const FILETIME* ToSystemTime(std::uint64_t value, FILETIME& time) {
  time.dwLowDateTime = static_cast<DWORD>(value);
  time.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return value != 0 ? &time : nullptr;
}

}  // namespace

ResultCode SetHandleTimes(void* handle, const FileTimes& times) {
  FILETIME creation{};
  FILETIME access{};
  FILETIME modification{};
  if (::SetFileTime(static_cast<HANDLE>(handle), ToSystemTime(times.creation, creation),
                    ToSystemTime(times.access, access), ToSystemTime(times.modification, modification))) {
    return ERROR_SUCCESS;
  }
  return ResultFromLastError();
}

}  // namespace velmora

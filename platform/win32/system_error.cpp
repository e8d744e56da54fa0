#include "platform/win32/system_error.h"

#include <windows.h>

namespace velmora {

ResultCode ResultFromSystemError(std::uint32_t systemError) {
  switch (systemError) {
    case ERROR_INVALID_DRIVE: return ERROR_PATH_NOT_FOUND;
    case ERROR_SUCCESS:            // a failure that set no error
    case ERROR_INVALID_ACCESS:
    case ERROR_NO_MORE_FILES:
    case ERROR_INVALID_PARAMETER:  // a read the device does not take (alignment, range)
    case ERROR_BAD_DEVICE:
      return ERROR_GEN_FAILURE;
    default:
      return systemError;
  }
}

ResultCode ResultFromLastError() { return ResultFromSystemError(::GetLastError()); }

}  // namespace velmora

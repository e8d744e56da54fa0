/*
 * Closes a platform handle with CloseHandle and turns a failure into the reader's result code.
 */
#include "platform/native_handle.h"

#include "platform/win32/system_error.h"

#include <windows.h>

namespace velmora {

ResultCode CloseNativeHandle(NativeHandle handle) {
  return ::CloseHandle(reinterpret_cast<HANDLE>(handle)) ? ERROR_SUCCESS : ResultFromLastError();
}

}  // namespace velmora

/*
 * Closes a file descriptor and turns a failed close's errno into the program's result code.
 */
#include "platform/native_handle.h"

#include <cerrno>
#include <unistd.h>

#include "platform/linux/errno_mapping.h"

namespace velmora {

ResultCode CloseNativeHandle(NativeHandle handle) {
  return ::close(static_cast<int>(handle)) == 0 ? ERROR_SUCCESS : ResultFromErrno(errno);
}

}  // namespace velmora

#include "platform/linux/errno_mapping.h"

#include <cerrno>

namespace velmora {

ResultCode ResultFromErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENXIO:
    case ENODEV: return ERROR_DEV_NOT_EXIST;
    case ENOMEDIUM: return ERROR_NOT_READY;
    case EIO: return ERROR_READ_FAULT;
    case EBUSY: return ERROR_BUSY;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case EISDIR: return ERROR_DIRECTORY;
    case EOVERFLOW: return ERROR_ARITHMETIC_OVERFLOW;
    case EINTR:
    case ECANCELED: return ERROR_OPERATION_ABORTED;
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    // EINVAL from a device call means the call did not suit the device
    // (alignment, an offset it cannot reach); it is a device fault, never
    // the reader's own "invalid parameter".
    case EINVAL:
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace velmora

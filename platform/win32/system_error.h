#pragma once
#include <cstdint>
#include <string>

#include "platform/result_code.h"

namespace velmora {

// The result code of a failed Win32 call: its last-error value, as it is,
// save for the codes that the reader gives for outcomes of its own (0, 12,
// 15, 18, 87, 1200). A device call that fails with one of those must not be
// taken for, say, the end of the MFT (18) or a bad record (87), so they
// become device faults. The many ways Windows says that a sector cannot be
// read (a CRC error, a sector not found) become ERROR_READ_FAULT, as EIO
// does on Linux; the ways it says that a disk has gone (no such device, not
// connected, the medium changed or taken out) become ERROR_DEV_NOT_EXIST or
// ERROR_NOT_READY, which IsDeviceGone knows, so that reading stops rather
// than trying, and zero-filling, every read left.
ResultCode ResultFromSystemError(std::uint32_t systemError);
// The same for GetLastError().
ResultCode ResultFromLastError();

// The system's own description of a Win32 error code, in UTF-8, without its
// line break ("The system cannot find the file specified.").
std::string SystemErrorText(std::uint32_t systemError);

}  // namespace velmora

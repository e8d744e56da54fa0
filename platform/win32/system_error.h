#pragma once
#include <cstdint>
#include <string>

#include "platform/result_code.h"

namespace velmora {

// The result code of a failed Win32 call: its last-error value, as it is,
// save for the codes that the reader gives for outcomes of its own (0, 12,
// 15, 18, 87, 1200). A device call that fails with one of those must not be
// taken for, say, the end of the MFT (18) or a bad record (87), so they
// become device faults.
ResultCode ResultFromSystemError(std::uint32_t systemError);
// The same for GetLastError().
ResultCode ResultFromLastError();

// The system's own description of a Win32 error code, in UTF-8, without its
// line break ("The system cannot find the file specified.").
std::string SystemErrorText(std::uint32_t systemError);

}  // namespace velmora

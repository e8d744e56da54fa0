#pragma once
#include <cstdint>

#include "platform/result_code.h"

namespace velmora {

// A file or folder as the system holds it open: a file descriptor on Linux,
// a HANDLE on Windows. The portable classes keep it in this form.
using NativeHandle = std::intptr_t;

// Nothing open (also INVALID_HANDLE_VALUE on Windows).
inline constexpr NativeHandle kNoNativeHandle = -1;

// Closes `handle`, which must be open; the system's own (platform/linux,
// platform/win32).
ResultCode CloseNativeHandle(NativeHandle handle);

}  // namespace velmora

#pragma once
#include "platform/result_code.h"

namespace velmora {

// Maps an errno value of a failed device or file call to a result code.
// Never yields a code that the reader uses for its own outcomes
// (0, 12, 15, 18, 87, 1200), so a device failure cannot be taken for one.
ResultCode ResultFromErrno(int errnoValue);

}  // namespace velmora

#pragma once
#include <string>

#include "platform/result_code.h"

namespace velmora {

// A short plain-words description of a result code, for messages to the user.
std::string DescribeResult(ResultCode code);

}  // namespace velmora

#pragma once
#include <string>

#include "platform/result_code.h"

namespace velmora {

// A short plain-words description of a result code, for messages to the user.
// The NTFS reader words its own codes (DescribeReaderResult); here they are
// "error N".
std::string DescribeResult(ResultCode code);

}  // namespace velmora

#pragma once
#include <string>

#include "platform/result_code.h"

namespace velmora {

// A short plain-words description of what the NTFS reader answered, for
// messages to the user: the reader's own codes in its words, a device's
// codes as the platform words them (DescribeResult).
std::string DescribeReaderResult(ResultCode code);

}  // namespace velmora

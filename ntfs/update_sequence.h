#pragma once
#include "platform/byte_reader.h"
#include "platform/result_code.h"

namespace velmora {

// Checks the update sequence of a multi-sector record (an MFT record) and, only
// when every stride ends with the update sequence number, puts the saved words
// back in place. A record whose strides do not all carry the number, or whose
// header describes an update sequence that does not fit the record, is left
// unchanged and gives ERROR_INVALID_PARAMETER.
ResultCode ApplyUpdateSequence(MutableByteSpan record);

}  // namespace velmora

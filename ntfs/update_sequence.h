#pragma once
#include <cstddef>

#include "platform/byte_reader.h"
#include "platform/result_code.h"

namespace velmora {

// The bytes from a multi-sector record's start (an MFT record's) that its
// update sequence vouches for: the strides before the first one that does not
// end with the update sequence number, the whole record when every one does.
// 0 when the header describes an update sequence that does not fit the record.
std::size_t CheckUpdateSequence(ByteSpan record);

// Puts back the words that the update sequence saved, in the strides within
// the first `checkedBytes` bytes (as CheckUpdateSequence gave them) alone.
void RestoreSavedWords(MutableByteSpan record, std::size_t checkedBytes);

// Checks the update sequence of a multi-sector record (an MFT record) and, only
// when every stride ends with the update sequence number, puts the saved words
// back in place. A record whose strides do not all carry the number, or whose
// header describes an update sequence that does not fit the record, is left
// unchanged and gives ERROR_INVALID_PARAMETER.
ResultCode ApplyUpdateSequence(MutableByteSpan record);

}  // namespace velmora

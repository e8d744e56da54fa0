#pragma once
#include "ntfs/invalid_cause.h"
#include "platform/byte_reader.h"

namespace velmora {

// Makes one MFT record, as read from the disk, ready to parse: checks its
// header, then puts back the words that its update sequence saved. Gives
// kNone when the record is ready, kEmpty for a never-used record (all
// zeros), kNotARecord when its header is no record's, and kTornRecord (the
// record left as it was) when a stride lost its update sequence number.
InvalidCause FixUpRecord(MutableByteSpan record);

}  // namespace velmora

#pragma once
#include <cstddef>

#include "ntfs/invalid_cause.h"
#include "platform/byte_reader.h"

namespace velmora {

// Makes one MFT record, as read from the disk, ready to parse: checks its
// header, then puts back the words that its update sequence saved. Gives
// kNone when the record is ready, kEmpty for a never-used record (all
// zeros), kNotARecord when its header is no record's, and kTornRecord (the
// record left as it was) when a stride lost its update sequence number.
InvalidCause FixUpRecord(MutableByteSpan record);

// The same for a record that may be read in part: one whose first stride
// (which holds the header) checks out and a later one does not gives kNone
// too, with the strides before the first that fails made ready and
// `checkedBytes` their length; for a whole record, its size. A record whose
// first stride fails is kTornRecord, as above.
InvalidCause FixUpRecordInPart(MutableByteSpan record, std::size_t& checkedBytes);

}  // namespace velmora

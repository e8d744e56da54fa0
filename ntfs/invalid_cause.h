#pragma once
#include <cstdint>

namespace velmora {

// Why the reader answered ERROR_INVALID_PARAMETER. Its callers see that one
// code for several faults; those that word a message tell them apart by this.
enum class InvalidCause : std::uint8_t {
  kNone,         // the answer was something else
  kBadGeometry,  // the boot sector's sector, cluster or record size cannot be a volume's
  kNotARecord,   // the bytes are no MFT record: no "FILE", or a header that does not hold together
  kEmpty,        // a record never used: all zeros
  kTornRecord,   // a record whose update sequence does not check out: written only in part
  kWrongNumber,  // a record that carries another entry's number: the MFT's run list places it wrongly
};

// Plain words for the user; the same as for the result code when there is no cause.
const char* DescribeInvalidCause(InvalidCause cause);

}  // namespace velmora

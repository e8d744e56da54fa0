/*
 * Maps each InvalidCause to a sentence for the user.
 */
#include "ntfs/invalid_cause.h"

namespace velmora {

const char* DescribeInvalidCause(InvalidCause cause) {
  switch (cause) {
    case InvalidCause::kBadGeometry:
      return "its boot sector gives a sector, cluster or MFT record size that no NTFS volume has";
    case InvalidCause::kTornRecord:
      return "an MFT record was only partly written (torn)";
    case InvalidCause::kEmpty:
      return "the MFT record holds only zeros (never used)";
    case InvalidCause::kWrongNumber:
      return "the MFT record carries another entry's number (the MFT's run list places it wrongly)";
    // Every enumerator is listed and there is no default, so these two causes, and any value
    // outside the enum, fall through to the generic text.
    case InvalidCause::kNone:
    case InvalidCause::kNotARecord:
      break;
  }
  return "not a valid MFT record";
}

}  // namespace velmora

/*
 * Turns a ResultCode into a short message for the user. The codes that the NTFS reader gives its
 * own meaning are worded here. Every other code falls through to the platform's DescribeResult.
 */
#include "ntfs/reader_result_text.h"

#include "platform/result_text.h"

namespace velmora {

std::string DescribeReaderResult(ResultCode code) {
  switch (code) {
    case ERROR_INVALID_ACCESS: return "no NTFS volume is mounted";
    case ERROR_INVALID_DRIVE: return "not an NTFS volume";
    case ERROR_NO_MORE_FILES: return "past the end of the MFT";
    case ERROR_INVALID_PARAMETER: return "not a valid MFT record";
    case ERROR_COMPRESSED_FILE_NOT_SUPPORTED: return "the file is NTFS-compressed in a form that cannot be read";
    case ERROR_BAD_DEVICE: return "the MFT's first record is not $MFT";
    case ERROR_TORN_RECORD_DATA_LOST:
      return "its data attribute lay in the damaged part of its MFT record (torn: one sector written, the next not)";
    default: return DescribeResult(code);
  }
}

}  // namespace velmora

/*
 * Gives each result code a short phrase for messages to the user through one switch. The phrase
 * for ERROR_BAD_FILE_TYPE comes from NotASourceText, so it matches what this system calls a
 * source. Any code without a case, including the NTFS reader's own codes, comes out as "error N",
 * with N in decimal.
 */
#include "platform/result_text.h"

#include "platform/source_name.h"

namespace velmora {

std::string DescribeResult(ResultCode code) {
  switch (code) {
    case ERROR_SUCCESS: return "success";
    case ERROR_FILE_NOT_FOUND: return "no such file or device";
    case ERROR_PATH_NOT_FOUND: return "a folder in the path does not exist";
    case ERROR_TOO_MANY_OPEN_FILES: return "too many open files";
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_INVALID_HANDLE: return "the device is not open";
    case ERROR_NOT_ENOUGH_MEMORY: return "not enough memory";
    case ERROR_WRITE_PROTECT: return "the medium is write-protected";
    case ERROR_NOT_READY: return "the device is not ready";
    case ERROR_READ_FAULT: return "the device cannot be read (I/O error)";
    case ERROR_GEN_FAILURE: return "the device does not work";
    case ERROR_SHARING_VIOLATION: return "the file is in use";
    case ERROR_HANDLE_EOF: return "the device ends early (truncated image?)";
    case ERROR_NOT_SUPPORTED: return "not supported";
    case ERROR_DEV_NOT_EXIST: return "the device is gone (unplugged?)";
    // The words come from NotASourceText so that they match the other messages about a source that
    // is none of the accepted kinds.
    case ERROR_BAD_FILE_TYPE: return NotASourceText();
    case ERROR_FILE_ENCRYPTED: return "the file is encrypted by the file system";
    case ERROR_FILE_EXISTS: return "the file exists";
    case ERROR_DISK_FULL: return "no space left on the output disk";
    case ERROR_INVALID_NAME: return "the name is too long";
    case ERROR_BUSY: return "the device is busy";
    case ERROR_FILE_TOO_LARGE: return "the file is too large";
    case ERROR_DIRECTORY: return "is a folder";
    case ERROR_ARITHMETIC_OVERFLOW: return "a size or position is out of range";
    case ERROR_OPERATION_ABORTED: return "interrupted";
    case ERROR_IO_DEVICE: return "device I/O error";
    case ERROR_FILE_CORRUPT: return "the on-disk structures are damaged";
    // Codes such as ERROR_INVALID_ACCESS (12) or ERROR_TORN_RECORD_DATA_LOST land here, the latter
    // as "error 536870913" (0x20000001 in decimal).
    default: return "error " + std::to_string(code);
  }
}

}  // namespace velmora

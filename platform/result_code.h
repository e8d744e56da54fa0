#pragma once
// Result codes of the reader and the device layer. They are the numbers of the
// Windows system error codes, so that every caller can tell the same outcomes
// apart the same way: 0 is success, anything else names what went wrong.
#include <cstdint>

#ifdef _WIN32
// <winerror.h> names the same codes, by the same numbers, as macros. It is
// read here first and those macros are taken away, so that in every file,
// whatever the order of its includes, these names are the constants below.
// Every code below has its line here.
#include <winerror.h>
#undef ERROR_SUCCESS
#undef ERROR_FILE_NOT_FOUND
#undef ERROR_PATH_NOT_FOUND
#undef ERROR_TOO_MANY_OPEN_FILES
#undef ERROR_ACCESS_DENIED
#undef ERROR_INVALID_HANDLE
#undef ERROR_NOT_ENOUGH_MEMORY
#undef ERROR_INVALID_ACCESS
#undef ERROR_INVALID_DRIVE
#undef ERROR_NO_MORE_FILES
#undef ERROR_WRITE_PROTECT
#undef ERROR_NOT_READY
#undef ERROR_READ_FAULT
#undef ERROR_GEN_FAILURE
#undef ERROR_SHARING_VIOLATION
#undef ERROR_HANDLE_EOF
#undef ERROR_NOT_SUPPORTED
#undef ERROR_DEV_NOT_EXIST
#undef ERROR_FILE_EXISTS
#undef ERROR_INVALID_PARAMETER
#undef ERROR_DISK_FULL
#undef ERROR_INVALID_NAME
#undef ERROR_BUSY
#undef ERROR_BAD_FILE_TYPE
#undef ERROR_FILE_TOO_LARGE
#undef ERROR_DIRECTORY
#undef ERROR_COMPRESSED_FILE_NOT_SUPPORTED
#undef ERROR_ARITHMETIC_OVERFLOW
#undef ERROR_OPERATION_ABORTED
#undef ERROR_IO_DEVICE
#undef ERROR_BAD_DEVICE
#undef ERROR_FILE_CORRUPT
#undef ERROR_FILE_ENCRYPTED
#endif

namespace velmora {

using ResultCode = std::uint32_t;

inline constexpr ResultCode ERROR_SUCCESS = 0;
inline constexpr ResultCode ERROR_FILE_NOT_FOUND = 2;
inline constexpr ResultCode ERROR_PATH_NOT_FOUND = 3;
inline constexpr ResultCode ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr ResultCode ERROR_ACCESS_DENIED = 5;
inline constexpr ResultCode ERROR_INVALID_HANDLE = 6;
inline constexpr ResultCode ERROR_NOT_ENOUGH_MEMORY = 8;
// An entry operation before a successful mount.
inline constexpr ResultCode ERROR_INVALID_ACCESS = 12;
// The boot sector does not name NTFS.
inline constexpr ResultCode ERROR_INVALID_DRIVE = 15;
// The entry number lies past the end of the MFT.
inline constexpr ResultCode ERROR_NO_MORE_FILES = 18;
inline constexpr ResultCode ERROR_WRITE_PROTECT = 19;
inline constexpr ResultCode ERROR_NOT_READY = 21;
inline constexpr ResultCode ERROR_READ_FAULT = 30;
inline constexpr ResultCode ERROR_GEN_FAILURE = 31;
inline constexpr ResultCode ERROR_SHARING_VIOLATION = 32;
// A read ended early at the end of the device.
inline constexpr ResultCode ERROR_HANDLE_EOF = 38;
inline constexpr ResultCode ERROR_NOT_SUPPORTED = 50;
// The device has gone (unplugged, or its driver no longer answers).
inline constexpr ResultCode ERROR_DEV_NOT_EXIST = 55;
inline constexpr ResultCode ERROR_FILE_EXISTS = 80;
// Bad boot-sector geometry, bytes that are no MFT record, or a torn record;
// the NTFS reader tells which (InvalidCause) to those that word a message.
inline constexpr ResultCode ERROR_INVALID_PARAMETER = 87;
inline constexpr ResultCode ERROR_DISK_FULL = 112;
inline constexpr ResultCode ERROR_INVALID_NAME = 123;
inline constexpr ResultCode ERROR_BUSY = 170;
inline constexpr ResultCode ERROR_BAD_FILE_TYPE = 222;
inline constexpr ResultCode ERROR_FILE_TOO_LARGE = 223;
inline constexpr ResultCode ERROR_DIRECTORY = 267;
// Data stored NTFS-compressed in a form the reader does not decompress (a
// compression unit it does not read); never returned as stored.
inline constexpr ResultCode ERROR_COMPRESSED_FILE_NOT_SUPPORTED = 335;
inline constexpr ResultCode ERROR_ARITHMETIC_OVERFLOW = 534;
inline constexpr ResultCode ERROR_OPERATION_ABORTED = 995;
inline constexpr ResultCode ERROR_IO_DEVICE = 1117;
// The first MFT record does not carry the name "$MFT".
inline constexpr ResultCode ERROR_BAD_DEVICE = 1200;
// On-disk structures that contradict themselves (a run list past the volume,
// an MFT that cannot be assembled).
inline constexpr ResultCode ERROR_FILE_CORRUPT = 1392;
// Data encrypted by the file system (EFS), useless without its keys.
inline constexpr ResultCode ERROR_FILE_ENCRYPTED = 6002;
// A file's data attribute lay in the part of its MFT record that did not
// check out (the record was torn after its first sector). The reader's own
// code: bit 29 marks a code that Windows leaves to applications.
inline constexpr ResultCode ERROR_TORN_RECORD_DATA_LOST = 0x20000001;

}  // namespace velmora

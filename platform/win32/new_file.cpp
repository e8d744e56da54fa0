/*
 * Writes a new file through the Win32 handle held in NewFile. Data goes out in bounded chunks, and
 * gaps are skipped by moving the file pointer after the file is marked sparse once. The file's
 * length, read-only attribute and times are set through the same handle. Each failure returns the
 * translated last-error code.
 */
#include "platform/new_file.h"

#include <algorithm>

#include "platform/win32/handle_times.h"
#include "platform/win32/system_error.h"

#include <windows.h>
#include <winioctl.h>

namespace velmora {

namespace {

// One WriteFile call writes at most this much.
constexpr std::size_t kMaxWriteLength = 16U << 20;

HANDLE ToHandle(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// Moves the file pointer by `distance` from `from` (FILE_BEGIN or FILE_CURRENT) and does not ask
// for the new position.
ResultCode MoveTo(HANDLE handle, std::uint64_t distance, DWORD from) {
  LARGE_INTEGER move{};
  move.QuadPart = static_cast<LONGLONG>(distance);
  return ::SetFilePointerEx(handle, move, nullptr, from) ? ERROR_SUCCESS : ResultFromLastError();
}

}  // namespace

ResultCode NewFile::Write(std::span<const std::byte> data) {
  while (!data.empty()) {
    const DWORD length = static_cast<DWORD>(std::min(data.size(), kMaxWriteLength));
    DWORD written = 0;
    if (!::WriteFile(ToHandle(handle_), data.data(), length, &written, nullptr)) return ResultFromLastError();
    // A call that succeeds but writes nothing would make the loop spin forever, so it is taken as
    // a full disk.
    if (written == 0) return ERROR_DISK_FULL;
    data = data.subspan(written);
  }
  return ERROR_SUCCESS;
}

ResultCode NewFile::Skip(std::uint64_t bytes) {
  if (!sparse_) {
    // NTFS keeps a gap as a hole only in a file marked sparse; elsewhere the
    // gap is written as zeros, which reads the same.
    DWORD returned = 0;
    ::DeviceIoControl(ToHandle(handle_), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    // The flag is set even when the control call fails, so the request is made at most once per
    // file. The skip still works because the gap then holds zeros.
    sparse_ = true;
  }
  return MoveTo(ToHandle(handle_), bytes, FILE_CURRENT);
}

ResultCode NewFile::SetLength(std::uint64_t length) {
  if (const ResultCode code = MoveTo(ToHandle(handle_), length, FILE_BEGIN); code != ERROR_SUCCESS) return code;
  return ::SetEndOfFile(ToHandle(handle_)) ? ERROR_SUCCESS : ResultFromLastError();
}

ResultCode NewFile::MakeReadOnly() {
  FILE_BASIC_INFO info{};
  if (!::GetFileInformationByHandleEx(ToHandle(handle_), FileBasicInfo, &info, sizeof info)) return ResultFromLastError();
  // Times of zero are left as they are.
  info.CreationTime.QuadPart = 0;
  info.LastAccessTime.QuadPart = 0;
  info.LastWriteTime.QuadPart = 0;
  info.ChangeTime.QuadPart = 0;
  // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is cleared before READONLY is added:
  // 0x80 becomes 0x01.
  info.FileAttributes = (info.FileAttributes & ~DWORD{FILE_ATTRIBUTE_NORMAL}) | FILE_ATTRIBUTE_READONLY;
  return ::SetFileInformationByHandle(ToHandle(handle_), FileBasicInfo, &info, sizeof info) ? ERROR_SUCCESS
                                                                                          : ResultFromLastError();
}

ResultCode NewFile::SetTimes(const FileTimes& times) { return SetHandleTimes(ToHandle(handle_), times); }

}  // namespace velmora

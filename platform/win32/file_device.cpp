#include "platform/file_device.h"

#include <algorithm>

#include "platform/aligned_read.h"
#include "platform/win32/device_path.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <winioctl.h>

namespace velmora {

namespace {

// The only way a source is opened: reading, with others free to go on
// reading and writing it (a mounted volume stays in use), nothing created.
constexpr DWORD kAccess = GENERIC_READ;
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kDisposition = OPEN_EXISTING;

// One ReadFile call reads at most this much.
constexpr std::size_t kMaxReadLength = 16U << 20;
constexpr std::uint32_t kMaxSectorSize = 65536;
constexpr std::uint64_t kMaxPosition = 0x7FFFFFFFFFFFFFFFULL;

HANDLE ToHandle(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }

ResultCode OpenFailure(const std::wstring& path) {
  const DWORD error = ::GetLastError();
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ERROR_DIRECTORY;
  return ResultFromSystemError(error);
}

bool IsPowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// The device's logical sector size as it reports it; 0 when it does not.
std::uint32_t ReportedSectorSize(HANDLE handle) {
  DISK_GEOMETRY geometry{};
  DWORD returned = 0;
  if (::DeviceIoControl(handle, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &geometry, sizeof geometry, &returned,
                        nullptr) &&
      IsPowerOfTwo(geometry.BytesPerSector) && geometry.BytesPerSector <= kMaxSectorSize) {
    return geometry.BytesPerSector;
  }
  return 0;
}

ResultCode DeviceLength(HANDLE handle, std::uint64_t& size) {
  GET_LENGTH_INFORMATION length{};
  DWORD returned = 0;
  if (!::DeviceIoControl(handle, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof length, &returned, nullptr)) {
    return ResultFromLastError();
  }
  size = static_cast<std::uint64_t>(length.Length.QuadPart);
  return ERROR_SUCCESS;
}

// A volume handle reads only the sectors of its file system; the backup
// boot sector lies after them, in the volume's last sector. This asks for
// the whole volume. Disks and volumes without a mounted file system refuse
// it, and need it not.
void AllowWholeVolume(HANDLE handle) {
  DWORD returned = 0;
  ::DeviceIoControl(handle, FSCTL_ALLOW_EXTENDED_DASD_IO, nullptr, 0, nullptr, 0, &returned, nullptr);
}

ResultCode FileLength(HANDLE handle, std::uint64_t& size) {
  LARGE_INTEGER length{};
  if (!::GetFileSizeEx(handle, &length)) return ResultFromLastError();
  size = static_cast<std::uint64_t>(length.QuadPart);
  return ERROR_SUCCESS;
}

// Reads all of `destination` from `offset`, in pieces a ReadFile call takes.
ResultCode ReadExactly(HANDLE handle, std::uint64_t offset, std::span<std::byte> destination) {
  while (!destination.empty()) {
    const DWORD length = static_cast<DWORD>(std::min(destination.size(), kMaxReadLength));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!::ReadFile(handle, destination.data(), length, &got, &at)) {
      const DWORD error = ::GetLastError();
      return error == ERROR_HANDLE_EOF ? ERROR_HANDLE_EOF : ResultFromSystemError(error);
    }
    if (got == 0) return ERROR_HANDLE_EOF;
    offset += got;
    destination = destination.subspan(got);
  }
  return ERROR_SUCCESS;
}

}  // namespace

ResultCode FileDevice::Open(const std::string& path, std::unique_ptr<FileDevice>& device) {
  device.reset();
  const SourcePath source = SourcePathFor(WideFromUtf8(path));
  if (source.path.empty()) return ERROR_FILE_NOT_FOUND;
  const HANDLE handle =
      ::CreateFileW(source.path.c_str(), kAccess, kShare, nullptr, kDisposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return OpenFailure(source.path);
  // A console, a pipe or a serial port ("CON", "NUL", "COM1") is no disk.
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return ERROR_BAD_FILE_TYPE;
  }
  const bool isDevice = source.isDevice;
  if (isDevice) AllowWholeVolume(handle);
  std::uint64_t size = 0;
  const ResultCode code = isDevice ? DeviceLength(handle, size) : FileLength(handle, size);
  if (code != ERROR_SUCCESS) {
    ::CloseHandle(handle);
    return code;
  }
  const std::uint32_t reported = isDevice ? ReportedSectorSize(handle) : 0;
  const std::uint32_t sectorSize = !isDevice ? 1 : reported != 0 ? reported : FallbackSectorSize(size);
  device.reset(new FileDevice(reinterpret_cast<NativeHandle>(handle), path, size, isDevice, sectorSize, reported));
  return ERROR_SUCCESS;
}

ResultCode FileDevice::ReadAt(std::uint64_t offset, std::span<std::byte> destination) {
  // Positions are signed 64-bit numbers to the system; a device also ends
  // where its last sector does, which an aligned read must not pass.
  const std::uint64_t end = isBlockDevice_ ? size_ : kMaxPosition;
  if (offset > end || destination.size() > end - offset) return ERROR_HANDLE_EOF;
  const HANDLE handle = ToHandle(handle_);
  return ReadAligned(offset, destination, sectorSize_, [handle](std::uint64_t at, std::span<std::byte> part) {
    return ReadExactly(handle, at, part);
  });
}

// Windows reads ahead on its own where reads follow each other; it has no
// hint for a range that a later read will want.
void FileDevice::ReadSoon(std::uint64_t /*offset*/, std::uint64_t /*length*/) {}

}  // namespace velmora

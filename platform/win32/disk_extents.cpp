#include "platform/win32/disk_extents.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/win32/system_error.h"

#include <windows.h>
#include <winioctl.h>

namespace velmora {

namespace {
// Room for the extents of a volume spread over many disks.
constexpr DWORD kMaxExtents = 64;
}  // namespace

ResultCode VolumeDiskNumbers(void* volume, std::set<std::uint32_t>& disks) {
  disks.clear();
  const std::size_t size = offsetof(VOLUME_DISK_EXTENTS, Extents) + kMaxExtents * sizeof(DISK_EXTENT);
  std::vector<std::byte> reply(size);
  DWORD returned = 0;
  if (!::DeviceIoControl(volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, reply.data(),
                         static_cast<DWORD>(reply.size()), &returned, nullptr)) {
    return ResultFromLastError();
  }
  VOLUME_DISK_EXTENTS header{};
  std::memcpy(&header, reply.data(), sizeof header);
  const DWORD count = std::min(header.NumberOfDiskExtents, kMaxExtents);
  for (DWORD i = 0; i < count; ++i) {
    DISK_EXTENT extent{};
    std::memcpy(&extent, reply.data() + offsetof(VOLUME_DISK_EXTENTS, Extents) + i * sizeof(DISK_EXTENT), sizeof extent);
    disks.insert(extent.DiskNumber);
  }
  return ERROR_SUCCESS;
}

ResultCode DiskNumber(void* disk, std::uint32_t& number) {
  STORAGE_DEVICE_NUMBER reply{};
  DWORD returned = 0;
  if (!::DeviceIoControl(disk, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &reply, sizeof reply, &returned, nullptr)) {
    return ResultFromLastError();
  }
  number = reply.DeviceNumber;
  return ERROR_SUCCESS;
}

void* OpenVolumeForQueries(const std::wstring& volumePath) {
  return ::CreateFileW(volumePath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace velmora

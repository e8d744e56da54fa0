/*
 * Parses "PhysicalDriveN" names into disk numbers and wraps the Windows queries that say which
 * physical disks an open volume lies on and which number an open disk has. VolumeExtents fetches
 * the extent list into a fixed buffer and copies it out. VolumeDiskNumbers reduces that list to a
 * set of disk numbers. OpenVolumeForQueries gives a handle these queries can take without read
 * rights.
 */
#include "platform/win32/disk_extents.h"

#include <algorithm>
#include <cctype>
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

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::uint32_t> PhysicalDriveNumber(std::string_view name) {
  // The name must be longer than the prefix, so "PhysicalDrive" with no digits is refused.
  if (name.size() <= kPhysicalDrivePrefix.size() ||
      !EqualsIgnoringCase(name.substr(0, kPhysicalDrivePrefix.size()), kPhysicalDrivePrefix)) {
    return std::nullopt;
  }
  std::uint64_t number = 0;
  for (const char digit : name.substr(kPhysicalDrivePrefix.size())) {
    // A sign, a space or any text after the digits makes the whole name invalid. Leading zeros are
    // taken: "PhysicalDrive01" gives 1.
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(digit - '0');
    // This is checked after each digit, so a long run stops before the 64-bit value could
    // overflow. "PhysicalDrive4294967296" is refused at its last digit.
    if (number > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(number);
}

ResultCode VolumeExtents(void* volume, std::vector<DiskExtent>& extents) {
  extents.clear();
  // The header up to its Extents array, plus room for 64 entries.
  const std::size_t size = offsetof(VOLUME_DISK_EXTENTS, Extents) + kMaxExtents * sizeof(DISK_EXTENT);
  std::vector<std::byte> reply(size);
  DWORD returned = 0;
  if (!::DeviceIoControl(volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, reply.data(),
                         static_cast<DWORD>(reply.size()), &returned, nullptr)) {
    return ResultFromLastError();
  }
  VOLUME_DISK_EXTENTS header{};
  // The reply is read by copying into typed structs rather than by casting the byte buffer.
  std::memcpy(&header, reply.data(), sizeof header);
  // The count is capped at the 64 entries the buffer holds, so no copy reads past its end.
  const DWORD count = std::min(header.NumberOfDiskExtents, kMaxExtents);
  for (DWORD i = 0; i < count; ++i) {
    DISK_EXTENT extent{};
    std::memcpy(&extent, reply.data() + offsetof(VOLUME_DISK_EXTENTS, Extents) + i * sizeof(DISK_EXTENT), sizeof extent);
    extents.push_back({static_cast<std::uint32_t>(extent.DiskNumber),
                       static_cast<std::uint64_t>(extent.StartingOffset.QuadPart),
                       static_cast<std::uint64_t>(extent.ExtentLength.QuadPart)});
  }
  return ERROR_SUCCESS;
}

ResultCode VolumeDiskNumbers(void* volume, std::set<std::uint32_t>& disks) {
  disks.clear();
  std::vector<DiskExtent> extents;
  // On failure VolumeExtents leaves the list empty, so the set is empty too. Two extents on disk 1
  // give the set {1}.
  const ResultCode code = VolumeExtents(volume, extents);
  for (const DiskExtent& extent : extents) disks.insert(extent.disk);
  return code;
}

ResultCode DiskNumber(void* disk, std::uint32_t& number) {
  STORAGE_DEVICE_NUMBER reply{};
  DWORD returned = 0;
  if (!::DeviceIoControl(disk, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &reply, sizeof reply, &returned, nullptr)) {
    return ResultFromLastError();
  }
  // `number` is written only on success.
  number = reply.DeviceNumber;
  return ERROR_SUCCESS;
}

void* OpenVolumeForQueries(const std::wstring& volumePath) {
  // An access mask of 0 asks for no read or write rights. Read and write sharing lets a volume
  // that is in use be opened.
  return ::CreateFileW(volumePath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace velmora

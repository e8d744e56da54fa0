#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result_code.h"

namespace velmora {

// The name of a whole disk before its number: "PhysicalDrive1".
inline constexpr std::string_view kPhysicalDrivePrefix = "PhysicalDrive";

// N of "PhysicalDriveN" (in any case); nothing when `name` is no such name.
std::optional<std::uint32_t> PhysicalDriveNumber(std::string_view name);

// One stretch of a disk that a volume lies on.
struct DiskExtent {
  std::uint32_t disk = 0;  // N of PhysicalDriveN
  std::uint64_t startByte = 0;
  std::uint64_t length = 0;
};

// Where an open volume lies: its disk extents
// (IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS). `volume` is a HANDLE.
ResultCode VolumeExtents(void* volume, std::vector<DiskExtent>& extents);
// The numbers of the physical disks that an open volume lies on.
ResultCode VolumeDiskNumbers(void* volume, std::set<std::uint32_t>& disks);

// The number of the physical disk that an open disk is (IOCTL_STORAGE_GET_DEVICE_NUMBER).
ResultCode DiskNumber(void* disk, std::uint32_t& number);

// Opens the volume device `volumePath` ("\\.\D:", "\\?\Volume{...}") for
// queries only: no right to read or write its contents is asked for, so no
// administrator rights are needed. The result is a HANDLE, or
// INVALID_HANDLE_VALUE with the last error set.
void* OpenVolumeForQueries(const std::wstring& volumePath);

}  // namespace velmora

#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "platform/result_code.h"

namespace velmora {

// The numbers of the physical disks that an open volume lies on, from its
// disk extents (IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS). `volume` is a HANDLE.
ResultCode VolumeDiskNumbers(void* volume, std::set<std::uint32_t>& disks);

// The number of the physical disk that an open disk is (IOCTL_STORAGE_GET_DEVICE_NUMBER).
ResultCode DiskNumber(void* disk, std::uint32_t& number);

// Opens the volume device `volumePath` ("\\.\D:", "\\?\Volume{...}") for
// queries only: no right to read or write its contents is asked for, so no
// administrator rights are needed. The result is a HANDLE, or
// INVALID_HANDLE_VALUE with the last error set.
void* OpenVolumeForQueries(const std::wstring& volumePath);

}  // namespace velmora

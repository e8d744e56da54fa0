#include "platform/physical_disks.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/win32/disk_extents.h"
#include "platform/win32/storage_descriptor.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <winioctl.h>

namespace velmora {

namespace {

// Disk numbers tried; a removed disk leaves a gap, so the first missing
// number does not end the list.
constexpr unsigned kDiskNumbers = 64;
// Room for the descriptor with its texts.
constexpr DWORD kDescriptorSize = 1024;
// Room for DISK_GEOMETRY_EX and what follows it.
constexpr DWORD kGeometrySize = 256;

StorageDescription Describe(HANDLE disk) {
  STORAGE_PROPERTY_QUERY query{};
  query.PropertyId = StorageDeviceProperty;
  query.QueryType = PropertyStandardQuery;
  std::vector<std::byte> reply(kDescriptorSize);
  DWORD returned = 0;
  if (!::DeviceIoControl(disk, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, reply.data(), kDescriptorSize,
                         &returned, nullptr)) {
    return {};
  }
  return ParseStorageDescriptor(ByteSpan(reply).first(returned));
}

// The disk's length: IOCTL_DISK_GET_LENGTH_INFO needs the right to read it,
// which only administrators have; the geometry query tells it to anyone.
std::uint64_t LengthOf(HANDLE disk) {
  GET_LENGTH_INFORMATION length{};
  DWORD returned = 0;
  if (::DeviceIoControl(disk, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof length, &returned, nullptr)) {
    return static_cast<std::uint64_t>(length.Length.QuadPart);
  }
  std::vector<std::byte> reply(kGeometrySize);
  if (!::DeviceIoControl(disk, IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, nullptr, 0, reply.data(), kGeometrySize, &returned,
                         nullptr) ||
      returned < offsetof(DISK_GEOMETRY_EX, Data)) {
    return 0;
  }
  DISK_GEOMETRY_EX geometry{};
  std::memcpy(&geometry, reply.data(), offsetof(DISK_GEOMETRY_EX, Data));
  return static_cast<std::uint64_t>(geometry.DiskSize.QuadPart);
}

}  // namespace

std::vector<PhysicalDisk> ListPhysicalDisks(const SystemRoots&) {
  std::vector<PhysicalDisk> disks;
  for (unsigned number = 0; number < kDiskNumbers; ++number) {
    const std::string name = std::string(kPhysicalDrivePrefix) + std::to_string(number);
    const std::string path = "\\\\.\\" + name;
    // Opened for queries only, as a volume is: no right to read it is asked for.
    const HANDLE disk = OpenVolumeForQueries(WideFromUtf8(path));
    if (disk == INVALID_HANDLE_VALUE) continue;
    const StorageDescription description = Describe(disk);
    const std::uint64_t size = LengthOf(disk);
    ::CloseHandle(disk);
    if (size == 0) continue;
    disks.push_back({name, path, description.model, size, description.removable});
  }
  return disks;
}

}  // namespace velmora

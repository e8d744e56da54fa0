#include "platform/shared_disk.h"

#include <algorithm>
#include <set>

#include "platform/win32/disk_extents.h"

#include <windows.h>

namespace velmora {

namespace {

// The disks of the device: those of a volume's extents, or a whole disk's own number.
std::set<std::uint32_t> DeviceDisks(HANDLE device) {
  std::set<std::uint32_t> disks;
  if (VolumeDiskNumbers(device, disks) == ERROR_SUCCESS) return disks;
  std::uint32_t number = 0;
  if (DiskNumber(device, number) == ERROR_SUCCESS) disks.insert(number);
  return disks;
}

// The volume device of the volume that holds `folder`: "\\?\Volume{...}"
// where it has such a name, else "\\.\C:" from its root.
std::wstring VolumeDeviceOf(const std::filesystem::path& folder) {
  std::error_code error;
  const std::wstring full = std::filesystem::absolute(folder, error).wstring();
  wchar_t root[MAX_PATH + 1] = {};
  if (error || !::GetVolumePathNameW(full.c_str(), root, MAX_PATH + 1)) return {};
  wchar_t volume[MAX_PATH + 1] = {};
  std::wstring device = ::GetVolumeNameForVolumeMountPointW(root, volume, MAX_PATH + 1) ? volume : root;
  while (device.ends_with(L'\\')) device.pop_back();
  if (device.size() == 2 && device[1] == L':') device = L"\\\\.\\" + device;
  return device;
}

std::set<std::uint32_t> FolderDisks(const std::filesystem::path& folder) {
  std::set<std::uint32_t> disks;
  const std::wstring device = VolumeDeviceOf(folder);
  if (device.empty()) return disks;
  const HANDLE volume = OpenVolumeForQueries(device);
  if (volume == INVALID_HANDLE_VALUE) return disks;
  VolumeDiskNumbers(volume, disks);
  ::CloseHandle(volume);
  return disks;
}

}  // namespace

bool FolderSharesDiskWith(const std::filesystem::path& folder, const FileDevice& device, const std::filesystem::path&) {
  const std::set<std::uint32_t> deviceDisks = DeviceDisks(reinterpret_cast<HANDLE>(device.Handle()));
  if (deviceDisks.empty()) return false;
  const std::set<std::uint32_t> folderDisks = FolderDisks(folder);
  return std::ranges::any_of(folderDisks, [&](std::uint32_t disk) { return deviceDisks.contains(disk); });
}

}  // namespace velmora

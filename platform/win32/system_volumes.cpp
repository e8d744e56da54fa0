/*
 * Builds a table of every volume Windows lists, with its GUID path, mount points, disk extents and
 * whether a file system is mounted. It then finds in that table the volume that starts at a given
 * byte of a given disk. ListSystemVolumes fills the table once; VolumeDeviceAt only searches it,
 * so a lookup makes no system calls.
 */
#include "platform/win32/system_volumes.h"

#include <algorithm>
#include <cwchar>

#include <windows.h>

namespace velmora {

namespace {

// Room for a volume GUID path, and for the mount points of one volume.
constexpr DWORD kVolumeNameLength = MAX_PATH + 1;
constexpr DWORD kMountPointsLength = 4096;

bool IsDriveRoot(const std::wstring& mountPoint) {
  return mountPoint.size() == 3 && mountPoint[1] == L':' && mountPoint[2] == L'\\' &&
         ((mountPoint[0] >= L'A' && mountPoint[0] <= L'Z') || (mountPoint[0] >= L'a' && mountPoint[0] <= L'z'));
}

std::wstring WithoutFinalBackslash(std::wstring path) {
  if (path.ends_with(L'\\')) path.pop_back();
  return path;
}

// The reply is a run of zero-ended mount points closed by an empty one. A reply longer than
// kMountPointsLength makes the call fail, and the volume then gets no mount points.
std::vector<std::wstring> MountPointsOf(const std::wstring& guidPath) {
  std::vector<std::wstring> points;
  std::wstring buffer(kMountPointsLength, L'\0');
  DWORD length = 0;
  if (!::GetVolumePathNamesForVolumeNameW(guidPath.c_str(), buffer.data(), kMountPointsLength, &length)) return points;
  for (const wchar_t* point = buffer.c_str(); *point != L'\0'; point += std::wcslen(point) + 1) points.emplace_back(point);
  return points;
}

SystemVolume DescribeVolume(const std::wstring& guidPath) {
  SystemVolume volume;
  volume.guidPath = guidPath;
  volume.mountPoints = MountPointsOf(guidPath);
  // The GUID path ends in a backslash; with that backslash removed, the volume device opens rather
  // than its root folder.
  const HANDLE handle = OpenVolumeForQueries(WithoutFinalBackslash(guidPath));
  if (handle != INVALID_HANDLE_VALUE) {
    VolumeExtents(handle, volume.extents);
    ::CloseHandle(handle);
  }
  volume.fileSystemMounted =
      ::GetVolumeInformationW(guidPath.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != FALSE;
  return volume;
}

}  // namespace

std::vector<SystemVolume> ListSystemVolumes() {
  // A card reader without a card must not make the system ask for one.
  DWORD oldMode = 0;
  ::SetThreadErrorMode(SEM_FAILCRITICALERRORS, &oldMode);
  std::vector<SystemVolume> volumes;
  wchar_t name[kVolumeNameLength] = L"";
  const HANDLE search = ::FindFirstVolumeW(name, kVolumeNameLength);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      volumes.push_back(DescribeVolume(name));
    } while (::FindNextVolumeW(search, name, kVolumeNameLength));
    ::FindVolumeClose(search);
  }
  ::SetThreadErrorMode(oldMode, nullptr);
  return volumes;
}

std::optional<std::wstring> VolumeDeviceAt(const std::vector<SystemVolume>& volumes, std::uint32_t disk,
                                           std::uint64_t startByte) {
  for (const SystemVolume& volume : volumes) {
    // Only a volume that lies wholly in one extent can match a single start byte. Volumes spread
    // over several extents, or with no file system mounted, are skipped.
    if (volume.extents.size() != 1 || volume.extents[0].disk != disk || volume.extents[0].startByte != startByte ||
        !volume.fileSystemMounted) {
      continue;
    }
    const auto letter = std::find_if(volume.mountPoints.begin(), volume.mountPoints.end(), IsDriveRoot);
    // A drive letter wins over the GUID path: a mount point "C:\" gives "\\.\C:".
    if (letter != volume.mountPoints.end()) return L"\\\\.\\" + letter->substr(0, 2);
    return WithoutFinalBackslash(volume.guidPath);
  }
  return std::nullopt;
}

}  // namespace velmora

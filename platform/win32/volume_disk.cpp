/*
 * Maps a source named by the user to the physical disk that holds it. A physical drive number maps
 * directly; a drive letter or volume device is opened for queries and asked which disks its
 * extents lie on. The outcome keeps its default when the name is neither, becomes kNoDisk when the
 * volume opens but lies on no single disk, and is kFound otherwise.
 */
#include "platform/volume_disk.h"

#include <cctype>
#include <optional>
#include <set>

#include "platform/win32/device_path.h"
#include "platform/win32/disk_extents.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace velmora {

namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";

std::string_view WithoutDevicePrefix(std::string_view drive) {
  // Both "\\.\" and "//./" are four characters long, so one length strips either prefix.
  if (drive.starts_with(kDevicePrefix) || drive.starts_with("//./")) drive.remove_prefix(kDevicePrefix.size());
  return drive;
}

// The letter of "D", "D:", "D:\" or "D:/".
std::optional<char> DriveLetter(std::string_view name) {
  // Accepts one to three characters: "d" and "d:/" give 'D', while "dd" and "D:x" give nothing.
  if (name.empty() || name.size() > 3 || !std::isalpha(static_cast<unsigned char>(name[0]))) return std::nullopt;
  if (name.size() >= 2 && name[1] != ':') return std::nullopt;
  if (name.size() == 3 && name[2] != '\\' && name[2] != '/') return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
}

}  // namespace

VolumeDisk FindVolumeDisk(std::string_view drive, const std::filesystem::path&) {
  VolumeDisk answer;
  answer.volumeName = std::string(drive);
  const std::string_view name = WithoutDevicePrefix(drive);
  if (const auto number = PhysicalDriveNumber(name)) {
    answer.diskName = std::string(kPhysicalDrivePrefix) + std::to_string(*number);
    answer.volumeName = std::string(kDevicePrefix) + answer.diskName;
    answer.outcome = VolumeDisk::Outcome::kFound;
    return answer;
  }
  if (const auto letter = DriveLetter(name)) {
    answer.volumeName = std::string(kDevicePrefix) + *letter + ":";
  } else if (const SourcePath source = SourcePathFor(WideFromUtf8(drive)); source.isDevice) {
    answer.volumeName = Utf8FromWide(source.path);  // "\\?\Volume{…}", a shadow copy
  } else {
    return answer;
  }
  const HANDLE volume = OpenVolumeForQueries(WideFromUtf8(answer.volumeName));
  if (volume == INVALID_HANDLE_VALUE) return answer;
  std::set<std::uint32_t> disks;
  const ResultCode code = VolumeDiskNumbers(volume, disks);
  ::CloseHandle(volume);
  // The volume has opened by this point, so failing to find exactly one disk is reported as
  // kNoDisk. A volume that cannot be opened returns earlier with the default outcome.
  answer.outcome = VolumeDisk::Outcome::kNoDisk;
  // A volume spread over several disks cannot be read from one of them.
  if (code != ERROR_SUCCESS || disks.size() != 1) return answer;
  answer.diskName = std::string(kPhysicalDrivePrefix) + std::to_string(*disks.begin());
  answer.outcome = VolumeDisk::Outcome::kFound;
  return answer;
}

std::string DiskDevicePath(const SystemRoots&, std::string_view diskName) {
  return std::string(kDevicePrefix) + std::string(diskName);
}

}  // namespace velmora

#include "platform/volume_disk.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "platform/win32/disk_extents.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace velmora {

namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";
constexpr std::string_view kDiskPrefix = "PhysicalDrive";

std::string_view WithoutDevicePrefix(std::string_view drive) {
  if (drive.starts_with(kDevicePrefix) || drive.starts_with("//./")) drive.remove_prefix(kDevicePrefix.size());
  return drive;
}

bool IsDigits(std::string_view text) {
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The disk number of "PhysicalDriveN", if `name` is one.
std::optional<std::string> WholeDiskNumber(std::string_view name) {
  if (name.size() <= kDiskPrefix.size() || !EqualsIgnoringCase(name.substr(0, kDiskPrefix.size()), kDiskPrefix)) {
    return std::nullopt;
  }
  const std::string_view number = name.substr(kDiskPrefix.size());
  if (!IsDigits(number)) return std::nullopt;
  return std::string(number);
}

// The letter of "D", "D:", "D:\" or "D:/".
std::optional<char> DriveLetter(std::string_view name) {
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
  if (const auto number = WholeDiskNumber(name)) {
    answer.diskName = std::string(kDiskPrefix) + *number;
    answer.volumeName = std::string(kDevicePrefix) + answer.diskName;
    answer.outcome = VolumeDisk::Outcome::kFound;
    return answer;
  }
  const auto letter = DriveLetter(name);
  if (!letter) return answer;
  answer.volumeName = std::string(kDevicePrefix) + *letter + ":";
  const HANDLE volume = OpenVolumeForQueries(WideFromUtf8(answer.volumeName));
  if (volume == INVALID_HANDLE_VALUE) return answer;
  std::set<std::uint32_t> disks;
  const ResultCode code = VolumeDiskNumbers(volume, disks);
  ::CloseHandle(volume);
  answer.outcome = VolumeDisk::Outcome::kNoDisk;
  // A volume spread over several disks cannot be read from one of them.
  if (code != ERROR_SUCCESS || disks.size() != 1) return answer;
  answer.diskName = std::string(kDiskPrefix) + std::to_string(*disks.begin());
  answer.outcome = VolumeDisk::Outcome::kFound;
  return answer;
}

std::string DiskDevicePath(const SystemRoots&, std::string_view diskName) {
  return std::string(kDevicePrefix) + std::string(diskName);
}

}  // namespace velmora

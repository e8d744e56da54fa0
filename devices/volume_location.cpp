/*
 * Turns FindVolumeDisk's outcome into the diagnostic lines and the returned disk name.
 */
#include "devices/volume_location.h"

#include "platform/volume_disk.h"

namespace velmora {

bool LocateVolume(std::string_view deviceName, std::string& physicalDriveName, std::ostream& out,
                  const std::filesystem::path& sysfsRoot) {
  const VolumeDisk disk = FindVolumeDisk(deviceName, sysfsRoot);
  if (disk.outcome == VolumeDisk::Outcome::kNoVolume) {
    out << "Open " << disk.volumeName << " failed\n";
    return false;
  }
  const bool found = disk.outcome == VolumeDisk::Outcome::kFound;
  // When the disk cannot be told, the information line is still printed before returning false, so
  // both lines appear.
  if (!found) out << "Failed to issue the control code!\n";
  out << "The below is a information about " << disk.volumeName << "\n";
  if (!found) return false;
  physicalDriveName = disk.diskName;
  return true;
}

}  // namespace velmora

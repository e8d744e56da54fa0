/*
 * Finds the device path of the volume that starts at a given byte of a physical disk, and gives
 * the advice shown for a BitLocker volume that is still locked.
 */
#include "platform/decrypted_volume.h"

#include "platform/win32/disk_extents.h"
#include "platform/win32/system_volumes.h"
#include "platform/win32/wide_text.h"

namespace velmora {

namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";

}  // namespace

std::optional<std::string> DecryptedVolumePath(const SystemRoots&, std::string_view diskName, std::uint64_t startByte) {
  // Both "\\.\PhysicalDrive1" and a bare "PhysicalDrive1" are taken: the prefix goes before the
  // number is parsed.
  if (diskName.starts_with(kDevicePrefix)) diskName.remove_prefix(kDevicePrefix.size());
  const auto disk = PhysicalDriveNumber(diskName);
  // Nothing when the name is no "PhysicalDriveN" or no listed volume lies at that byte.
  if (!disk) return std::nullopt;
  const auto device = VolumeDeviceAt(ListSystemVolumes(), *disk, startByte);
  if (!device) return std::nullopt;
  return Utf8FromWide(*device);
}

const char* BitLockerUnlockAdvice() {
  return "Unlock it in Windows first (in File Explorer, or with manage-bde -unlock): Velmora then reads it "
         "decrypted, through its volume.";
}

}  // namespace velmora

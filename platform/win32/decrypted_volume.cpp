#include "platform/decrypted_volume.h"

#include "platform/win32/disk_extents.h"
#include "platform/win32/system_volumes.h"
#include "platform/win32/wide_text.h"

namespace velmora {

std::optional<std::string> DecryptedVolumePath(const SystemRoots&, std::string_view diskName, std::uint64_t startByte) {
  const auto disk = PhysicalDriveNumber(diskName);
  if (!disk) return std::nullopt;
  const auto device = VolumeDeviceAt(ListSystemVolumes(), *disk, startByte);
  if (!device) return std::nullopt;
  return Utf8FromWide(*device);
}

}  // namespace velmora

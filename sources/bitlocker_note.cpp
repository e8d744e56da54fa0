/*
 * Builds the note shown for a listed partition. It is empty unless the packet is marked BitLocker;
 * otherwise it names the unlocked device that DecryptedVolumePath finds, or gives the unlock
 * advice.
 */
#include "sources/bitlocker_note.h"

#include "platform/decrypted_volume.h"
#include "sources/disk_source.h"

namespace velmora {

namespace {
constexpr std::uint64_t kSectorBytes = 512;
}

std::string BitLockerPartitionNote(std::string_view diskName, const DRIVEPACKET& partition, const SystemRoots& roots) {
  if (!partition.BitLocker) return {};
  const std::string said = partition.Title + " is encrypted with BitLocker";
  // The partition is looked up by its byte offset on the disk, so start sector 2048 becomes byte
  // 1048576.
  if (const auto decrypted =
          DecryptedVolumePath(roots, DeviceNameOf(diskName), partition.StartSector * kSectorBytes)) {
    return said + "; it is unlocked, and is read decrypted through " + *decrypted + ".";
  }
  return said + " and locked. " + BitLockerUnlockAdvice();
}

}  // namespace velmora

#pragma once
#include <string>
#include <string_view>

#include "devices/drive_packet.h"
#include "platform/system_roots.h"

namespace velmora {

// What the user is told of a partition that BitLocker encrypted, once it is
// listed: that it is read decrypted through the device the system unlocked
// it as, or that it is locked and how to unlock it. `diskName` names its
// disk as DecryptedVolumePath takes it ("sdb", "PhysicalDrive1", a path to
// either). Empty for a partition that is not encrypted.
std::string BitLockerPartitionNote(std::string_view diskName, const DRIVEPACKET& partition,
                                   const SystemRoots& roots = {});

}  // namespace velmora

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system_roots.h"

namespace velmora {

// The device that reads the volume starting at byte `startByte` of the whole
// disk `diskName` ("sdb", "PhysicalDrive1", as FindVolumeDisk names it)
// decrypted, as the system shows it once it has unlocked it. A BitLocker
// volume on the disk itself shows only its encrypted sectors and a boot
// sector saying "-FVE-FS-"; this device shows the NTFS volume within.
// Linux: the device that cryptsetup made when it unlocked the partition as
// BitLocker (a holder of the partition in sysfs under `roots` whose device
// mapper UUID begins "CRYPT-BITLK-"): "/dev/dm-0" (under roots.dev).
// Windows: the volume whose one extent starts there and whose file system
// Windows reads: "\\.\C:" when it has a drive letter, else "\\?\Volume{…}";
// the disk may be named "\\.\PhysicalDrive1" too.
// `roots` plays no part there.
// Nothing when the system shows no such volume: one still locked, a
// partition that no unlocked volume lies on, a disk image.
std::optional<std::string> DecryptedVolumePath(const SystemRoots& roots, std::string_view diskName,
                                               std::uint64_t startByte);

// How a user of this system unlocks a BitLocker volume so that it can be
// read (one sentence or two, ending in a full stop): with cryptsetup's
// BitLocker support on Linux, in Windows itself on Windows.
const char* BitLockerUnlockAdvice();

}  // namespace velmora

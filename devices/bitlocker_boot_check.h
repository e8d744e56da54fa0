#pragma once
#include "platform/byte_reader.h"

namespace velmora {

// Where a BitLocker volume's first sector names it: "-FVE-FS-" in the OEM
// name field, bytes 3-10, where an NTFS boot sector says "NTFS    ".
namespace bitlocker_layout {
inline constexpr std::size_t kSignature = 0x03;
inline constexpr const char* kSignatureText = "-FVE-FS-";
}  // namespace bitlocker_layout

// True when the sector is the first sector of a BitLocker-encrypted volume
// (Windows 7 and later). Read on the disk, such a volume shows only this
// sector and encrypted bytes; its NTFS volume is to be had only decrypted,
// through the system once it has unlocked it (DecryptedVolumePath).
bool IsBitLockerBootSector(ByteSpan sector);

}  // namespace velmora

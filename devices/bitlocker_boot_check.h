#pragma once
#include <array>
#include <cstdint>

#include "platform/byte_reader.h"

namespace velmora {

// Where a BitLocker volume's first sector names it. A volume encrypted on
// Windows 7 or later (and Vista) says "-FVE-FS-" in the OEM name field,
// bytes 3-10, where an NTFS boot sector says "NTFS    ". BitLocker To Go on
// a FAT volume keeps a FAT boot sector ("MSWIN4.1") that Windows XP and
// Vista could read, and names BitLocker by its identifier, a GUID kept at
// byte 424 (4967d63b-2e29-4ad8-8399-f6a339e3d001, stored as Windows stores
// GUIDs: its first three fields little-endian).
namespace bitlocker_layout {
inline constexpr std::size_t kSignature = 0x03;
inline constexpr const char* kSignatureText = "-FVE-FS-";
inline constexpr const char* kToGoSignatureText = "MSWIN4.1";
inline constexpr std::size_t kToGoIdentifier = 0x1A8;
inline constexpr std::array<std::uint8_t, 16> kIdentifier = {0x3B, 0xD6, 0x67, 0x49, 0x29, 0x2E, 0xD8, 0x4A,
                                                             0x83, 0x99, 0xF6, 0xA3, 0x39, 0xE3, 0xD0, 0x01};
}  // namespace bitlocker_layout

// True when the sector is the first sector of a BitLocker-encrypted volume:
// a fixed drive's, or a removable drive's encrypted with BitLocker To Go.
// Read on the disk, such a volume shows only this sector and encrypted
// bytes; its file system is to be had only decrypted, through the system
// once it has unlocked it (DecryptedVolumePath).
bool IsBitLockerBootSector(ByteSpan sector);

}  // namespace velmora

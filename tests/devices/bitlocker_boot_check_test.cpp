#include "devices/bitlocker_boot_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ntfs/boot_sector.h"

namespace velmora {
namespace {

// The first sector of a BitLocker volume as Windows writes it: a jump, the
// signature where NTFS puts its name, a parameter block, the end marker.
std::vector<std::byte> Sector(const char* oemName) {
  std::vector<std::byte> sector(512);
  const unsigned char start[] = {0xEB, 0x58, 0x90};
  std::memcpy(sector.data(), start, sizeof start);
  std::memcpy(sector.data() + 3, oemName, 8);
  sector[0x0B] = std::byte{0x00};  // 512 bytes per sector
  sector[0x0C] = std::byte{0x02};
  sector[0x0D] = std::byte{0x08};  // 8 sectors per cluster
  sector[510] = std::byte{0x55};
  sector[511] = std::byte{0xAA};
  return sector;
}

TEST(BitLockerBootCheck, TellsAnEncryptedVolumeByItsSignature) {
  const std::vector<std::byte> bitlocker = Sector("-FVE-FS-");
  EXPECT_TRUE(IsBitLockerBootSector(bitlocker));
  EXPECT_FALSE(IsNtfsBootSector(bitlocker));

  const std::vector<std::byte> ntfs = Sector("NTFS    ");
  EXPECT_FALSE(IsBitLockerBootSector(ntfs));
  EXPECT_FALSE(IsBitLockerBootSector(Sector("MSDOS5.0")));
  EXPECT_FALSE(IsBitLockerBootSector(Sector("-FVE-FS_")));
  // Cut short before the signature ends.
  EXPECT_FALSE(IsBitLockerBootSector(std::span(bitlocker).first(10)));
  EXPECT_TRUE(IsBitLockerBootSector(std::span(bitlocker).first(11)));
}

// BitLocker To Go on a FAT drive keeps a FAT boot sector's name and tells
// itself by its identifier; a plain FAT boot sector says nothing of it.
TEST(BitLockerBootCheck, TellsToGoOnFatByItsIdentifier) {
  std::vector<std::byte> toGo = Sector("MSWIN4.1");
  EXPECT_FALSE(IsBitLockerBootSector(toGo));
  const unsigned char identifier[] = {0x3B, 0xD6, 0x67, 0x49, 0x29, 0x2E, 0xD8, 0x4A,
                                      0x83, 0x99, 0xF6, 0xA3, 0x39, 0xE3, 0xD0, 0x01};
  std::memcpy(toGo.data() + 424, identifier, sizeof identifier);
  EXPECT_TRUE(IsBitLockerBootSector(toGo));
  EXPECT_FALSE(IsBitLockerBootSector(std::span(toGo).first(439)));  // cut short within the identifier

  std::vector<std::byte> otherName = Sector("MSDOS5.0");
  std::memcpy(otherName.data() + 424, identifier, sizeof identifier);
  EXPECT_FALSE(IsBitLockerBootSector(otherName));
  toGo[424 + 15] = std::byte{0x02};
  EXPECT_FALSE(IsBitLockerBootSector(toGo));
}

}  // namespace
}  // namespace velmora

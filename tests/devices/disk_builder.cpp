/*
 * Builds test disks in a SparseDisk by writing little-endian fields at byte offsets. Every writer
 * ends in WriteBytes, which splits an offset into a 512-byte piece and an index, so disk-sector
 * numbers are multiplied by sectorSize_ first. Gpt writes the protective MBR entry and two table
 * copies, sealing each array CRC before its header CRC. Tests can then break single fields with
 * PutU32 or PutU64 and reseal them.
 */
#include "disk_builder.h"

#include <algorithm>
#include <cstring>

#include "devices/gpt_layout.h"
#include "devices/mbr_layout.h"
#include "ntfs/layout.h"
#include "platform/crc32.h"

namespace velmora::testing {

namespace {

namespace header = gpt_layout::header;
namespace entry = gpt_layout::entry;

// Any non-zero GUID marks a slot as used; this is Microsoft basic data.
constexpr char kBasicDataGuid[] = "\xA2\xA0\xD0\xEB\xE5\xB9\x33\x44\x87\xC0\x68\xB6\xB7\x26\x99\xC7";

std::vector<std::byte> AsBytes(const char* text, std::size_t length) {
  std::vector<std::byte> bytes(length);
  std::memcpy(bytes.data(), text, length);
  return bytes;
}

}  // namespace

// Positions are split by the SparseDisk's fixed 512-byte pieces, not by sectorSize_, so one write
// may cross pieces; offset 1030 lands in piece 2 at index 6.
void DiskBuilder::WriteBytes(std::uint64_t byteOffset, const std::vector<std::byte>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint64_t position = byteOffset + i;
    disk_.Sector(position / kDiskSectorSize)[position % kDiskSectorSize] = bytes[i];
  }
}

// Same addressing as WriteBytes, so a read spanning sector boundaries is gathered byte by byte.
std::vector<std::byte> DiskBuilder::ReadBytes(std::uint64_t byteOffset, std::size_t length) {
  std::vector<std::byte> bytes(length);
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint64_t position = byteOffset + i;
    bytes[i] = disk_.Sector(position / kDiskSectorSize)[position % kDiskSectorSize];
  }
  return bytes;
}

// Stores the low `width` bytes least significant first: 0xAA55 with width 2 gives 0x55 then 0xAA,
// and any higher bytes of value are dropped.
void DiskBuilder::PutBytes(std::uint64_t byteOffset, std::uint64_t value, int width) {
  std::vector<std::byte> bytes(static_cast<std::size_t>(width));
  for (int i = 0; i < width; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::byte>(value >> (8 * i));
  WriteBytes(byteOffset, bytes);
}

DiskBuilder& DiskBuilder::PutU32(std::uint64_t byteOffset, std::uint32_t value) {
  PutBytes(byteOffset, value, 4);
  return *this;
}

DiskBuilder& DiskBuilder::PutU64(std::uint64_t byteOffset, std::uint64_t value) {
  PutBytes(byteOffset, value, 8);
  return *this;
}

// A disk sector covers sectorSize_/512 pieces, and each gets the same count; with 4096-byte
// sectors, sector 3 marks pieces 24 to 31.
DiskBuilder& DiskBuilder::FailReads(std::uint64_t sector, unsigned times) {
  const std::uint64_t pieces = sectorSize_ / kDiskSectorSize;
  for (std::uint64_t i = 0; i < pieces; ++i) disk_.FailReadsOf(sector * pieces + i, times);
  return *this;
}

DiskBuilder& DiskBuilder::FailReadsOf(std::uint64_t sector) { return FailReads(sector, SparseDisk::kAlways); }

DiskBuilder& DiskBuilder::FailReadOnceOf(std::uint64_t sector) { return FailReads(sector, 1); }

// Start head, sector and cylinder get fixed bytes, and the table's boot signature is written on
// every call, so one Entry alone yields a table that carries it.
DiskBuilder& DiskBuilder::Entry(std::uint64_t tableSector, int slot, std::uint8_t type, std::uint32_t firstSector,
                                std::uint32_t sectorCount) {
  const std::uint64_t offset =
      tableSector * sectorSize_ + mbr_layout::kFirstEntry + static_cast<std::uint64_t>(slot) * mbr_layout::kEntrySize;
  PutBytes(offset + mbr_layout::entry::kStartHead, 0x20, 1);
  PutBytes(offset + mbr_layout::entry::kStartSector, 0x21, 1);
  PutBytes(offset + mbr_layout::entry::kStartCylinder, 0x00, 1);
  PutBytes(offset + mbr_layout::entry::kType, type, 1);
  PutU32(offset + mbr_layout::entry::kFirstSector, firstSector);
  PutU32(offset + mbr_layout::entry::kSectorCount, sectorCount);
  PutBytes(tableSector * sectorSize_ + mbr_layout::kBootSignature, 0xAA55, 2);
  return *this;
}

// Lengths come from strlen, so only the jump and the name are written and the rest of the sector
// keeps its bytes.
void DiskBuilder::BootSector(std::uint64_t sector, const char* jump, const char* oemName) {
  WriteBytes(sector * sectorSize_, AsBytes(jump, std::strlen(jump)));
  WriteBytes(sector * sectorSize_ + ntfs_layout::boot_sector::kOemId, AsBytes(oemName, std::strlen(oemName)));
}

DiskBuilder& DiskBuilder::NtfsBootSector(std::uint64_t sector) {
  BootSector(sector, "\xEB\x52\x90", "NTFS    ");
  return *this;
}

DiskBuilder& DiskBuilder::BitLockerBootSector(std::uint64_t sector) {
  BootSector(sector, "\xEB\x58\x90", "-FVE-FS-");
  return *this;
}

DiskBuilder& DiskBuilder::ExfatBootSector(std::uint64_t sector) {
  BootSector(sector, "\xEB\x76\x90", "EXFAT   ");
  return *this;
}

// Example: slot 3, field 32 is 2*512 + 3*128 + 32 = 1440.
std::uint64_t DiskBuilder::PrimaryEntryField(std::uint32_t slot, std::size_t field) {
  return kGptEntriesLba * kDiskSectorSize + std::uint64_t{slot} * kGptEntrySize + field;
}

std::uint64_t DiskBuilder::PrimaryHeaderField(std::size_t field) {
  return gpt_layout::kPrimaryHeaderLba * kDiskSectorSize + field;
}

// Unused slots are skipped and keep their bytes. With 16384 sectors of 512 bytes the array takes
// 32 sectors, so the usable range is 34 to 16350, leaving 16351-16382 for the backup array and
// 16383 for its header.
void DiskBuilder::WriteGptCopy(std::uint64_t headerLba, std::uint64_t alternateLba, std::uint64_t entriesLba,
                               const std::vector<GptSlot>& slots) {
  for (std::uint32_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].used) continue;
    const std::uint64_t slotOffset = entriesLba * sectorSize_ + std::uint64_t{i} * kGptEntrySize;
    WriteBytes(slotOffset + entry::kTypeGuid, AsBytes(kBasicDataGuid, entry::kGuidSize));
    PutU64(slotOffset + entry::kUniqueGuid, 0x1000 + i);
    PutU64(slotOffset + entry::kFirstLba, slots[i].firstLba);
    PutU64(slotOffset + entry::kLastLba, slots[i].lastLba);
  }
  const std::uint64_t h = headerLba * sectorSize_;
  WriteBytes(h + header::kSignature, AsBytes(gpt_layout::kSignature, std::strlen(gpt_layout::kSignature)));
  PutU32(h + header::kRevision, 0x00010000);
  PutU32(h + header::kHeaderSize, header::kMinimumSize);
  PutU64(h + header::kMyLba, headerLba);
  PutU64(h + header::kAlternateLba, alternateLba);
  PutU64(h + header::kFirstUsableLba, kGptEntriesLba + GptArraySectors());
  PutU64(h + header::kLastUsableLba, sectors_ - GptArraySectors() - 2);
  PutU64(h + header::kEntriesLba, entriesLba);
  PutU32(h + header::kEntryCount, kGptEntryCount);
  PutU32(h + header::kEntrySize, kGptEntrySize);
  // The array CRC goes in first because the header CRC computed next covers the field that holds
  // it.
  SealGptArray(headerLba);
  SealGptHeader(headerLba);
}

// The protective entry's count is capped at UINT32_MAX because the MBR field is 32 bits; the
// backup copy points back at the primary, with its array directly below its header.
DiskBuilder& DiskBuilder::Gpt(const std::vector<GptSlot>& slots) {
  const std::uint64_t backupLba = BackupHeaderLba();
  Entry(0, 0, mbr_layout::partition_type::kGptProtective, 1,
        static_cast<std::uint32_t>(std::min<std::uint64_t>(sectors_ - 1, UINT32_MAX)));
  WriteGptCopy(gpt_layout::kPrimaryHeaderLba, backupLba, kGptEntriesLba, slots);
  WriteGptCopy(backupLba, gpt_layout::kPrimaryHeaderLba, backupLba - GptArraySectors(), slots);
  return *this;
}

// Count, size and array LBA are read back from the header on disk, so after a test alters them the
// CRC covers the array the header now describes; 128 entries of 128 bytes give 16384 bytes.
DiskBuilder& DiskBuilder::SealGptArray(std::uint64_t headerLba) {
  const auto head = ReadBytes(headerLba * sectorSize_, kDiskSectorSize);
  const std::uint64_t arrayBytes =
      std::uint64_t{*ReadU32(head, header::kEntryCount)} * *ReadU32(head, header::kEntrySize);
  const auto array = ReadBytes(*ReadU64(head, header::kEntriesLba) * sectorSize_, arrayBytes);
  return PutU32(headerLba * sectorSize_ + header::kEntriesCrc, Crc32(array));
}

// The CRC field is zeroed before the header is read back, so the sum covers it as zero; the stated
// size is capped at 512 to stay within `head`.
DiskBuilder& DiskBuilder::SealGptHeader(std::uint64_t headerLba) {
  const std::uint64_t h = headerLba * sectorSize_;
  PutU32(h + header::kHeaderCrc, 0);
  const auto head = ReadBytes(h, kDiskSectorSize);
  const std::uint32_t size = std::min<std::uint32_t>(*ReadU32(head, header::kHeaderSize), kDiskSectorSize);
  return PutU32(h + header::kHeaderCrc, Crc32(ByteSpan(head).first(size)));
}

}  // namespace velmora::testing

#pragma once
#include <cstdint>
#include <vector>

#include "sparse_disk.h"

namespace velmora::testing {

// One slot of a GPT entry array; an unused slot has an all-zero type GUID.
struct GptSlot {
  std::uint64_t firstLba = 0;
  std::uint64_t lastLba = 0;
  bool used = true;
};

// Makes a valid disk in memory: MBR and EBR entries, GUID partition tables
// with both copies and correct CRCs, and boot sectors. A test starts from one
// and changes a single thing with the raw writers. Sector numbers count in
// the disk's own sectors, 512 bytes unless the builder is told otherwise.
class DiskBuilder {
 public:
  static constexpr std::uint64_t kDefaultSectors = 16384;
  static constexpr std::uint64_t kGptEntriesLba = 2;
  static constexpr std::uint32_t kGptEntryCount = 128;
  static constexpr std::uint32_t kGptEntrySize = 128;
  static constexpr std::uint64_t kGptArraySectors = kGptEntryCount * kGptEntrySize / kDiskSectorSize;

  explicit DiskBuilder(std::uint64_t sectors = kDefaultSectors, std::uint32_t sectorSize = kDiskSectorSize)
      : disk_(sectors * (sectorSize / kDiskSectorSize)), sectors_(sectors), sectorSize_(sectorSize) {}

  // Entry `slot` (0-3) of the table in `tableSector`: 0 for the MBR, an
  // EBR's own sector otherwise. First sectors are stored as given.
  DiskBuilder& Entry(std::uint64_t tableSector, int slot, std::uint8_t type, std::uint32_t firstSector,
                     std::uint32_t sectorCount = 1000);
  DiskBuilder& NtfsBootSector(std::uint64_t sector);
  DiskBuilder& ExfatBootSector(std::uint64_t sector);
  // The first sector of a volume that BitLocker encrypted.
  DiskBuilder& BitLockerBootSector(std::uint64_t sector);

  // A protective MBR, the primary table at LBA 1 with its array from LBA 2,
  // and the backup array and header at the disk's end.
  DiskBuilder& Gpt(const std::vector<GptSlot>& slots);
  std::uint64_t BackupHeaderLba() const { return sectors_ - 1; }
  // Byte offsets on a disk of 512-byte sectors: a field of slot `slot` in
  // the primary entry array, and a field of the primary header.
  static std::uint64_t PrimaryEntryField(std::uint32_t slot, std::size_t field);
  static std::uint64_t PrimaryHeaderField(std::size_t field);
  // Recomputes the entry-array CRC kept in the header at `headerLba`,
  // leaving the header's own CRC as it was.
  DiskBuilder& SealGptArray(std::uint64_t headerLba);
  // Recomputes the header's own CRC over its stated size.
  DiskBuilder& SealGptHeader(std::uint64_t headerLba);

  DiskBuilder& PutU32(std::uint64_t byteOffset, std::uint32_t value);
  DiskBuilder& PutU64(std::uint64_t byteOffset, std::uint64_t value);
  DiskBuilder& FailReadsOf(std::uint64_t sector);
  // Reads that touch `sector` fail once and then succeed.
  DiskBuilder& FailReadOnceOf(std::uint64_t sector);

  SparseDisk& Disk() { return disk_; }

 private:
  void PutBytes(std::uint64_t byteOffset, std::uint64_t value, int width);
  DiskBuilder& FailReads(std::uint64_t sector, unsigned times);
  // A boot sector's jump instruction and, at bytes 3-10, its OEM name.
  void BootSector(std::uint64_t sector, const char* jump, const char* oemName);
  std::vector<std::byte> ReadBytes(std::uint64_t byteOffset, std::size_t length);
  void WriteBytes(std::uint64_t byteOffset, const std::vector<std::byte>& bytes);
  void WriteGptCopy(std::uint64_t headerLba, std::uint64_t alternateLba, std::uint64_t entriesLba,
                    const std::vector<GptSlot>& slots);
  std::uint64_t GptArraySectors() const { return kGptEntryCount * kGptEntrySize / sectorSize_; }

  SparseDisk disk_;
  std::uint64_t sectors_;
  std::uint32_t sectorSize_;
};

}  // namespace velmora::testing

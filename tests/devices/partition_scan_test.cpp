/*
 * Checks ScanPartitions against synthetic disks that DiskBuilder lays out sector by sector: MBR
 * tables with EBR chains, tableless volumes, failing or one-shot reads, GPT copies damaged one way
 * at a time, and disks with 4096-byte sectors. Most cases are ScanCase values, each a builder
 * callback plus the expected titles and start sectors, run by one parameterized test that builds a
 * disk of the case's size, applies the callback and compares the Summary of the scanned items.
 * Across these cases a drive number is the position of the entry in its table, so entries that are
 * not listed still use up a number, while empty slots and 0x0F/0x05 extended entries do not. Plain
 * TESTs then check the scan's code, its unreadable records, item sizes, the EBR limit, the
 * per-item callback and the path overload.
 */
#include "devices/partition_scan.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "devices/gpt_layout.h"
#include "disk_builder.h"

namespace velmora {
namespace {

using testing::DiskBuilder;
using testing::GptSlot;

// MBR partition-type bytes. In these cases only 0x07 with an NTFS or BitLocker boot sector is
// listed, and only 0x0F and 0x05 are followed into an EBR chain; 0x17 and 0x85 still use up a
// drive number.
constexpr std::uint8_t kNtfs = 0x07;
constexpr std::uint8_t kFat32 = 0x0C;
constexpr std::uint8_t kFat32Chs = 0x0B;
constexpr std::uint8_t kHiddenNtfs = 0x17;
constexpr std::uint8_t kLinuxExtended = 0x85;
constexpr std::uint8_t kExtended = 0x0F;
constexpr std::uint8_t kExtendedChs = 0x05;
constexpr std::uint8_t kProtective = 0xEE;

// Where the extended partition starts, and where its second EBR lies
// relative to that start.
constexpr std::uint32_t kE = 4000;
// An EBR's data entry counts from that EBR, but its link entry counts from the extended start: the
// EBR at kE linking with kL leads to the next EBR at 7000, whose data entry at 63 means sector
// 7063.
constexpr std::uint32_t kL = 3000;

// Only title and start are compared, which keeps the expectations short; operator<< lets gtest
// print a mismatch readably.
struct Listed {
  std::string title;
  std::uint64_t startSector;
  bool operator==(const Listed&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Listed& item) {
    return out << '"' << item.title << "\" at " << item.startSector;
  }
};

// Reduces the scan's items to title and start, keeping scan order.
std::vector<Listed> Summary(const std::vector<DRIVEPACKET>& items) {
  std::vector<Listed> summary;
  for (const DRIVEPACKET& item : items) summary.push_back({item.Title, item.StartSector});
  return summary;
}

struct ScanCase {
  const char* name;
  std::function<void(DiskBuilder&)> build;
  std::vector<Listed> expected;
  // Disk size in sectors; cases override it to test an empty disk (0) or addresses past 32 bits
  // (2^34).
  std::uint64_t sectors = DiskBuilder::kDefaultSectors;
};

// gtest prints a parameter through PrintTo; printing the name avoids a raw byte dump of the
// callback.
void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

std::string CaseName(const ::testing::TestParamInfo<ScanCase>& info) { return info.param.name; }

class PartitionScanCases : public ::testing::TestWithParam<ScanCase> {};

// The callback writes into the builder before Disk() is scanned, so each expectation follows from
// the layout it wrote.
TEST_P(PartitionScanCases, ListsExactlyTheNtfsPartitions) {
  DiskBuilder disk(GetParam().sectors);
  GetParam().build(disk);
  EXPECT_EQ(Summary(ScanPartitions(disk.Disk()).items), GetParam().expected);
}

// Sector-0 layouts, the EBR chain and the boot-sector check.
INSTANTIATE_TEST_SUITE_P(
    Mbr, PartitionScanCases,
    ::testing::Values(
        ScanCase{"NtfsThenFat32ListsTheFirst",
                 [](DiskBuilder& d) { d.Entry(0, 0, kNtfs, 100).Entry(0, 1, kFat32, 2000).NtfsBootSector(100); },
                 {{"NTFS Drive 0", 100}}},
        ScanCase{"Fat32ThenNtfsNumbersTheNtfsOne",
                 [](DiskBuilder& d) { d.Entry(0, 0, kFat32Chs, 100).Entry(0, 1, kNtfs, 2000).NtfsBootSector(2000); },
                 {{"NTFS Drive 1", 2000}}},
        ScanCase{"EmptySlotIsSkippedAndTakesNoNumber",
                 [](DiskBuilder& d) { d.Entry(0, 1, kNtfs, 100).NtfsBootSector(100); },
                 {{"NTFS Drive 0", 100}}},
        ScanCase{"AllFourSlotsListedInOrder",
                 [](DiskBuilder& d) {
                   for (int slot = 0; slot < 4; ++slot) {
                     // Starts 100, 1100, 2100 and 3100, one per slot, each listed under its slot
                     // number.
                     const auto start = static_cast<std::uint32_t>(100 + 1000 * slot);
                     d.Entry(0, slot, kNtfs, start).NtfsBootSector(start);
                   }
                 },
                 {{"NTFS Drive 0", 100}, {"NTFS Drive 1", 1100}, {"NTFS Drive 2", 2100}, {"NTFS Drive 3", 3100}}},
        ScanCase{"PrimaryBehindTheExtendedEntryComesBeforeTheChain",
                 [](DiskBuilder& d) {
                   // Slot 1 holds the extended entry and takes no number, so the NTFS in slot 2 is
                   // Drive 1, and the chain's partition at kE + 63 = 4063 comes after all four
                   // slots as Drive 2.
                   d.Entry(0, 0, kNtfs, 100).Entry(0, 1, kExtended, kE).Entry(0, 2, kNtfs, 12000);
                   d.Entry(kE, 0, kNtfs, 63);
                   d.NtfsBootSector(100).NtfsBootSector(12000).NtfsBootSector(kE + 63);
                 },
                 {{"NTFS Drive 0", 100}, {"NTFS Drive 1", 12000}, {"NTFS Drive 2", kE + 63}}},
        ScanCase{"EbrChainCountsDataFromEachEbrAndLinksFromTheExtendedStart",
                 [](DiskBuilder& d) {
                   d.Entry(0, 0, kNtfs, 100).Entry(0, 1, kExtended, kE);
                   // Data at kE + 2048 = 6048; the link kL leads to the EBR at kE + kL = 7000.
                   d.Entry(kE, 0, kNtfs, 2048).Entry(kE, 1, kExtendedChs, kL);
                   d.Entry(kE + kL, 0, kNtfs, 63);
                   d.NtfsBootSector(100).NtfsBootSector(kE + 2048).NtfsBootSector(kE + kL + 63);
                 },
                 {{"NTFS Drive 0", 100}, {"NTFS Drive 1", kE + 2048}, {"NTFS Drive 2", kE + kL + 63}}},
        ScanCase{"EbrWithEmptyFirstSlotStillLeadsOn",
                 [](DiskBuilder& d) {
                   // The first EBR has only a link in slot 1; its empty slot 0 takes no number, so
                   // the partition at 7063 is Drive 0.
                   d.Entry(0, 0, kExtended, kE).Entry(kE, 1, kExtendedChs, kL).Entry(kE + kL, 0, kNtfs, 63);
                   d.NtfsBootSector(kE + kL + 63);
                 },
                 {{"NTFS Drive 0", kE + kL + 63}}},
        ScanCase{"ExfatWithTypeSevenIsNumberedButNotListed",
                 [](DiskBuilder& d) {
                   // Both slots are type 0x07, but the exFAT boot sector at 100 keeps slot 0 off
                   // the list while it still uses number 0.
                   d.Entry(0, 0, kNtfs, 100).Entry(0, 1, kNtfs, 2000).ExfatBootSector(100).NtfsBootSector(2000);
                 },
                 {{"NTFS Drive 1", 2000}}},
        ScanCase{"TypeSevenWithoutBootSectorIsNotListed",
                 [](DiskBuilder& d) { d.Entry(0, 0, kNtfs, 100); },
                 {}},
        ScanCase{"HiddenNtfsTypeIsNumberedButNotListed",
                 [](DiskBuilder& d) {
                   // Type 0x17 is not listed even with a valid NTFS boot sector, yet it uses up
                   // number 0.
                   d.Entry(0, 0, kHiddenNtfs, 100).Entry(0, 1, kNtfs, 2000).NtfsBootSector(100).NtfsBootSector(2000);
                 },
                 {{"NTFS Drive 1", 2000}}},
        ScanCase{"OtherExtendedTypesAreNotFollowed",
                 [](DiskBuilder& d) {
                   // The 0x85 entry is not followed, so the EBR at kE is never read and the
                   // partition at 4063 does not appear; the entry still numbers slot 0.
                   d.Entry(0, 0, kLinuxExtended, kE).Entry(kE, 0, kNtfs, 63).NtfsBootSector(kE + 63);
                   d.Entry(0, 1, kNtfs, 100).NtfsBootSector(100);
                 },
                 {{"NTFS Drive 1", 100}}},
        ScanCase{"EbrLinkingToItselfListsItsPartitionOnce",
                 [](DiskBuilder& d) {
                   // A link of 0 is relative to the extended start, so it points back at this same
                   // EBR; the scan must stop instead of listing 4063 again.
                   d.Entry(0, 0, kExtended, kE).Entry(kE, 0, kNtfs, 63).Entry(kE, 1, kExtendedChs, 0);
                   d.NtfsBootSector(kE + 63);
                 },
                 {{"NTFS Drive 0", kE + 63}}},
        ScanCase{"ChainLoopingBackToItsFirstEbrEnds",
                 [](DiskBuilder& d) {
                   d.Entry(0, 0, kExtended, kE);
                   d.Entry(kE, 0, kNtfs, 63).Entry(kE, 1, kExtendedChs, kL);
                   // The second EBR links back to the first at kE; each partition appears once and
                   // the loop ends.
                   d.Entry(kE + kL, 0, kNtfs, 63).Entry(kE + kL, 1, kExtendedChs, 0);
                   d.NtfsBootSector(kE + 63).NtfsBootSector(kE + kL + 63);
                 },
                 {{"NTFS Drive 0", kE + 63}, {"NTFS Drive 1", kE + kL + 63}}},
        ScanCase{"ExtendedEntryPointingAtSectorZeroIsNotReadAsAnEbr",
                 [](DiskBuilder& d) { d.Entry(0, 0, kNtfs, 100).Entry(0, 1, kExtended, 0).NtfsBootSector(100); },
                 {{"NTFS Drive 0", 100}}},
        ScanCase{"StartSectorsPast32BitsDoNotWrap",
                 [](DiskBuilder& d) {
                   // The link adds 0x2000 to the extended start 0xFFFFF000, giving 0x100001000,
                   // which needs more than 32 bits; in 32-bit arithmetic it would wrap to 0x1000.
                   // The disk has 2^34 sectors, so the sum is in range.
                   d.Entry(0, 0, kExtended, 0xFFFFF000U).Entry(0xFFFFF000U, 1, kExtendedChs, 0x2000);
                   d.Entry(0x100001000ULL, 0, kNtfs, 63).NtfsBootSector(0x100001000ULL + 63);
                 },
                 {{"NTFS Drive 0", 0x100001000ULL + 63}},
                 std::uint64_t{1} << 34},
        ScanCase{"BitLockerPartitionIsListedByName",
                 [](DiskBuilder& d) {
                   // The second boot sector is BitLocker's, so the title changes to "BitLocker
                   // Drive" while the number is still the slot's.
                   d.Entry(0, 0, kNtfs, 100).Entry(0, 1, kNtfs, 2000).NtfsBootSector(100).BitLockerBootSector(2000);
                 },
                 {{"NTFS Drive 0", 100}, {"BitLocker Drive 1", 2000}}},
        ScanCase{"BlankDiskListsNothing", [](DiskBuilder&) {}, {}}),
    CaseName);

// A disk without a partition table, and what a failed read leaves.
INSTANTIATE_TEST_SUITE_P(
    WholeDiskAndFailures, PartitionScanCases,
    ::testing::Values(
        ScanCase{"WholeDiskVolumeStartsAtSectorZero", [](DiskBuilder& d) { d.NtfsBootSector(0); },
                 {{"NTFS Drive 0", 0}}},
        ScanCase{"WholeDiskEncryptedStartsAtSectorZero", [](DiskBuilder& d) { d.BitLockerBootSector(0); },
                 {{"BitLocker Drive 0", 0}}},
        ScanCase{"UnreadableSectorZeroListsNothing",
                 [](DiskBuilder& d) { d.Entry(0, 0, kNtfs, 100).NtfsBootSector(100).FailReadsOf(0); },
                 {}},
        ScanCase{"DiskShorterThanASectorListsNothing", [](DiskBuilder&) {}, {}, 0},
        ScanCase{"UnreadableEbrKeepsWhatSectorZeroListed",
                 [](DiskBuilder& d) {
                   // Sector 0 lists Drive 0 before the EBR at kE fails to read; that earlier item
                   // is kept.
                   d.Entry(0, 0, kNtfs, 100).Entry(0, 1, kExtended, kE).Entry(kE, 0, kNtfs, 63);
                   d.NtfsBootSector(100).NtfsBootSector(kE + 63).FailReadsOf(kE);
                 },
                 {{"NTFS Drive 0", 100}}},
        ScanCase{"UnreadableBootSectorDoesNotEndTheScan",
                 [](DiskBuilder& d) {
                   // Only slot 1's boot sector fails; slot 2 keeps its number, 2, rather than
                   // moving up.
                   d.Entry(0, 0, kNtfs, 100).Entry(0, 1, kNtfs, 2000).Entry(0, 2, kNtfs, 5000);
                   d.NtfsBootSector(100).NtfsBootSector(5000).FailReadsOf(2000);
                 },
                 {{"NTFS Drive 0", 100}, {"NTFS Drive 2", 5000}}},
        ScanCase{"UnreadableBootSectorInTheChainDoesNotEndIt",
                 [](DiskBuilder& d) {
                   // The first logical partition at 4063 fails, yet the link in the same EBR is
                   // still followed, and the next partition is Drive 1.
                   d.Entry(0, 0, kExtended, kE).Entry(kE, 0, kNtfs, 63).Entry(kE, 1, kExtendedChs, kL);
                   d.Entry(kE + kL, 0, kNtfs, 63).NtfsBootSector(kE + kL + 63).FailReadsOf(kE + 63);
                 },
                 {{"NTFS Drive 1", kE + kL + 63}}},
        ScanCase{"PartitionPastTheDiskEndDoesNotEndTheScan",
                 [](DiskBuilder& d) {
                   // Slot 1 starts at 900000, where no boot sector is found; the slots before and
                   // after it are still listed under their own numbers.
                   d.Entry(0, 0, kNtfs, 100).Entry(0, 1, kNtfs, 900000).Entry(0, 2, kNtfs, 5000);
                   d.NtfsBootSector(100).NtfsBootSector(5000);
                 },
                 {{"NTFS Drive 0", 100}, {"NTFS Drive 2", 5000}}},
        ScanCase{"BootSectorThatFailsOnceIsReadAgain",
                 [](DiskBuilder& d) { d.Entry(0, 0, kNtfs, 100).NtfsBootSector(100).FailReadOnceOf(100); },
                 {{"NTFS Drive 0", 100}}},
        // The backup boot sector lies in the partition's last sector: 100 + 1000 - 1.
        ScanCase{"UnreadableBootSectorIsListedThroughItsBackup",
                 [](DiskBuilder& d) { d.Entry(0, 0, kNtfs, 100, 1000).NtfsBootSector(1099).FailReadsOf(100); },
                 {{"NTFS Drive 0", 100}}},
        ScanCase{"WipedBootSectorIsListedThroughItsBackup",
                 [](DiskBuilder& d) { d.Entry(0, 0, kNtfs, 100, 1000).NtfsBootSector(1099); },
                 {{"NTFS Drive 0", 100}}},
        ScanCase{"BackupIsNotReadForAnotherFileSystemsBootSector",
                 [](DiskBuilder& d) { d.Entry(0, 0, kNtfs, 100, 1000).ExfatBootSector(100).NtfsBootSector(1099); },
                 {}},
        ScanCase{"BackupIsNotReadForAnotherPartitionType",
                 [](DiskBuilder& d) { d.Entry(0, 0, kFat32, 100, 1000).NtfsBootSector(1099).FailReadsOf(100); },
                 {}},
        ScanCase{"UnreadableBootSectorWithoutNtfsBackupIsNotListed",
                 [](DiskBuilder& d) { d.Entry(0, 0, kNtfs, 100, 1000).FailReadsOf(100).FailReadsOf(1099); },
                 {}}),
    CaseName);

// The primary table lists the partition at 2048; a primary that lists it at
// 3000 instead shows which copy was used.
constexpr std::uint64_t kMovedStart = 3000;

// Three entries numbered 0 to 2; entry 0 at 34 gets no boot sector, so it is not listed. Boot
// sectors are written at both 2048 and kMovedStart, so whichever copy of the table is used, its
// entry 1 finds a volume, and only the start sector shows which copy was read.
void BuildGpt(DiskBuilder& d) {
  d.Gpt({{34, 1999}, {2048, 2999}, {4096, 8191}});
  d.NtfsBootSector(2048).NtfsBootSector(kMovedStart).NtfsBootSector(4096);
}

void MovePrimaryEntry(DiskBuilder& d) {
  // Edits only the primary array's entry 1, to 3000 through 3999, without touching the CRCs; left
  // like this, the primary array no longer matches its recorded CRC.
  d.PutU64(DiskBuilder::PrimaryEntryField(1, gpt_layout::entry::kFirstLba), kMovedStart);
  d.PutU64(DiskBuilder::PrimaryEntryField(1, gpt_layout::entry::kLastLba), kMovedStart + 999);
}

// A primary copy changed as `damage` says, with its entries moved and both
// of its CRCs recomputed, so that only `damage` can make it unusable.
std::function<void(DiskBuilder&)> ResealedPrimaryWith(std::function<void(DiskBuilder&)> damage) {
  // The damage runs after the move and before resealing, so the CRCs cover it; the array is sealed
  // before the header because the header's CRC covers the array CRC stored in it.
  return [damage](DiskBuilder& d) {
    BuildGpt(d);
    MovePrimaryEntry(d);
    damage(d);
    d.SealGptArray(gpt_layout::kPrimaryHeaderLba).SealGptHeader(gpt_layout::kPrimaryHeaderLba);
  };
}

// kFromPrimary can only come from the resealed primary, since the backup still holds 2048;
// kFromBackup is also what an unmodified table gives.
const std::vector<Listed> kFromPrimary = {{"NTFS Drive 1", kMovedStart}, {"NTFS Drive 2", 4096}};
const std::vector<Listed> kFromBackup = {{"NTFS Drive 1", 2048}, {"NTFS Drive 2", 4096}};

INSTANTIATE_TEST_SUITE_P(
    Gpt, PartitionScanCases,
    ::testing::Values(
        ScanCase{"IntactTableListsNtfsPartitionsInTableOrder", BuildGpt, kFromBackup},
        ScanCase{"BitLockerPartitionIsListedByName",
                 [](DiskBuilder& d) { d.Gpt({{34, 1999}, {2048, 2999}}).NtfsBootSector(34).BitLockerBootSector(2048); },
                 {{"NTFS Drive 0", 34}, {"BitLocker Drive 1", 2048}}},
        ScanCase{"IntactPrimaryIsPreferred", ResealedPrimaryWith([](DiskBuilder&) {}), kFromPrimary},
        ScanCase{"PrimaryHeaderCrcMismatchUsesBackup",
                 [](DiskBuilder& d) {
                   // The array is resealed but the header is not, so the header's own CRC no
                   // longer matches.
                   BuildGpt(d);
                   MovePrimaryEntry(d);
                   d.SealGptArray(gpt_layout::kPrimaryHeaderLba);
                 },
                 kFromBackup},
        ScanCase{"PrimaryArrayCrcMismatchUsesBackup",
                 [](DiskBuilder& d) {
                   // Nothing is resealed: the header CRC still holds, but the array no longer
                   // matches the array CRC the header records.
                   BuildGpt(d);
                   MovePrimaryEntry(d);
                 },
                 kFromBackup},
        ScanCase{"PrimarySignatureWrongUsesBackup", ResealedPrimaryWith([](DiskBuilder& d) {
                   d.PutU32(DiskBuilder::PrimaryHeaderField(gpt_layout::header::kSignature), 0x20494658);  // "XFI "
                 }),
                 kFromBackup},
        ScanCase{"PrimaryHeaderTooShortUsesBackup", ResealedPrimaryWith([](DiskBuilder& d) {
                   // 91 is one byte short of the 92-byte GPT header.
                   d.PutU32(DiskBuilder::PrimaryHeaderField(gpt_layout::header::kHeaderSize), 91);
                 }),
                 kFromBackup},
        ScanCase{"PrimaryClaimingAnotherLbaUsesBackup", ResealedPrimaryWith([](DiskBuilder& d) {
                   // The primary header must name its own LBA, 1; claiming 2 gets it rejected.
                   d.PutU64(DiskBuilder::PrimaryHeaderField(gpt_layout::header::kMyLba), 2);
                 }),
                 kFromBackup},
        ScanCase{"PrimaryWithShortEntriesUsesBackup", ResealedPrimaryWith([](DiskBuilder& d) {
                   // Entries shorter than 128 bytes are refused.
                   d.PutU32(DiskBuilder::PrimaryHeaderField(gpt_layout::header::kEntrySize), 96);
                 }),
                 kFromBackup},
        ScanCase{"PrimaryWithEntryArrayOverOneMebibyteUsesBackup", ResealedPrimaryWith([](DiskBuilder& d) {
                   // (1 << 20) / 128 + 1 = 8193 entries of 128 bytes is 1,048,704 bytes, just over
                   // 1 MiB.
                   d.PutU32(DiskBuilder::PrimaryHeaderField(gpt_layout::header::kEntryCount), (1U << 20) / 128 + 1);
                 }),
                 kFromBackup},
        ScanCase{"BothCopiesDamagedListsNothing",
                 [](DiskBuilder& d) {
                   BuildGpt(d);
                   // Zeroing each header's stored CRC spoils both copies; the backup header's CRC
                   // field is located from its LBA times the sector size.
                   d.PutU32(DiskBuilder::PrimaryHeaderField(gpt_layout::header::kHeaderCrc), 0);
                   d.PutU32(d.BackupHeaderLba() * kDiskSectorSize + gpt_layout::header::kHeaderCrc, 0);
                 },
                 {}},
        ScanCase{"HybridMbrIsReadWhenBothCopiesAreDamaged",
                 [](DiskBuilder& d) {
                   BuildGpt(d);
                   d.PutU32(DiskBuilder::PrimaryHeaderField(gpt_layout::header::kHeaderCrc), 0);
                   d.PutU32(d.BackupHeaderLba() * kDiskSectorSize + gpt_layout::header::kHeaderCrc, 0);
                   // With no usable GPT, the MBR is read as an ordinary table, and its slot 1
                   // entry is listed as Drive 1.
                   d.Entry(0, 1, kNtfs, 2048);
                 },
                 {{"NTFS Drive 1", 2048}}},
        ScanCase{"ProtectiveEntryInAnySlotLeadsToTheTable",
                 [](DiskBuilder& d) {
                   BuildGpt(d);
                   // Slot 0 is cleared and the 0xEE entry moved to slot 3; the GPT is still found
                   // and read.
                   d.Entry(0, 0, 0, 0).Entry(0, 3, kProtective, 1);
                 },
                 kFromBackup},
        ScanCase{"UnusedSlotsTakeNoNumber",
                 [](DiskBuilder& d) {
                   // The unused middle entry takes no number, so the entry after it is Drive 1;
                   // entry 0 still uses 0.
                   d.Gpt({{34, 1999}, {0, 0, false}, {2048, 2999}}).NtfsBootSector(2048);
                 },
                 {{"NTFS Drive 1", 2048}}},
        ScanCase{"EntryEndingBeforeItStartsIsNumberedButNotListed",
                 [](DiskBuilder& d) {
                   // Entry 0 ends at 4000, before its start at 5000, so it is skipped despite its
                   // boot sector, but it still uses number 0.
                   d.Gpt({{5000, 4000}, {2048, 2999}}).NtfsBootSector(5000).NtfsBootSector(2048);
                 },
                 {{"NTFS Drive 1", 2048}}},
        ScanCase{"PartitionPast32BitsIsListed",
                 [](DiskBuilder& d) {
                   // 2^33 needs more than 32 bits; the disk has 2^34 sectors, so a boot sector can
                   // be written and read there.
                   d.Gpt({{std::uint64_t{1} << 33, (std::uint64_t{1} << 33) + 999}})
                       .NtfsBootSector(std::uint64_t{1} << 33);
                 },
                 {{"NTFS Drive 0", std::uint64_t{1} << 33}},
                 std::uint64_t{1} << 34},
        ScanCase{"UnreadableBootSectorDoesNotEndTheGptScan",
                 [](DiskBuilder& d) {
                   BuildGpt(d);
                   // Entry 1's boot sector at 2048 is unreadable and no backup is written at 2999,
                   // so only entry 2 is listed.
                   d.FailReadsOf(2048);
                 },
                 {{"NTFS Drive 2", 4096}}},
        ScanCase{"UnreadableSectorZeroFallsBackToTheGpt",
                 [](DiskBuilder& d) {
                   BuildGpt(d);
                   // The table is still found when sector 0 cannot be read.
                   d.FailReadsOf(0);
                 },
                 kFromBackup},
        ScanCase{"UnreadableSectorZeroAndPrimaryGptFallBackToTheBackupGpt",
                 [](DiskBuilder& d) {
                   BuildGpt(d);
                   MovePrimaryEntry(d);
                   // With sector 0 and the primary header unreadable, the moved primary entry is
                   // never seen and the backup's 2048 is used.
                   d.FailReadsOf(0).FailReadsOf(gpt_layout::kPrimaryHeaderLba);
                 },
                 kFromBackup},
        ScanCase{"WipedProtectiveMbrLeadsToTheGpt",
                 [](DiskBuilder& d) {
                   BuildGpt(d);
                   // Zeroing slot 0, size included, leaves no protective entry in the MBR, yet the
                   // GPT is still read.
                   d.Entry(0, 0, 0, 0, 0);
                 },
                 kFromBackup}),
    CaseName);

// Disks with 4096-byte logical sectors ("4Kn"): the tables count in them,
// whether the device says so or only the GPT header's place tells.
constexpr std::uint32_t kLargeSector = 4096;
// 4096 sectors of 4096 bytes each, 16 MiB in all.
constexpr std::uint64_t kLargeDiskSectors = 4096;

// When deviceSays is false the device does not report its sector size, so the scan has only the
// GPT header's place to find 4096 from.
DiskBuilder LargeSectorDisk(bool deviceSays) {
  DiskBuilder d(kLargeDiskSectors, kLargeSector);
  if (deviceSays) d.Disk().SetLogicalSectorSize(kLargeSector);
  return d;
}

TEST(PartitionScan, GptOnLargeSectorsCountsInThemAndListsIn512ByteUnits) {
  for (const bool deviceSays : {true, false}) {
    SCOPED_TRACE(deviceSays ? "the device says" : "an image");
    DiskBuilder d = LargeSectorDisk(deviceSays);
    d.Gpt({{6, 9}, {256, 299}, {300, 399}}).NtfsBootSector(256).NtfsBootSector(300);
    const PartitionScan scan = ScanPartitions(d.Disk());
    EXPECT_EQ(scan.sectorSize, kLargeSector);
    // Table LBAs count in 4096-byte sectors but items use 512-byte units: 256 * 8 = 2048 and 300 *
    // 8 = 2400. Entry 0 has no boot sector, so it is not listed.
    EXPECT_EQ(Summary(scan.items), (std::vector<Listed>{{"NTFS Drive 1", 256 * 8}, {"NTFS Drive 2", 300 * 8}}));
    ASSERT_EQ(scan.items.size(), 2U);
    // Entry 2 spans 300 to 399, which is 100 large sectors or 800 small ones.
    EXPECT_EQ(scan.items[1].SectorCount, 100U * 8);
  }
}

TEST(PartitionScan, MbrOnADeviceWithLargeSectorsCountsInThem) {
  DiskBuilder d = LargeSectorDisk(true);
  // The EBR at 2000 gives its data entry relative to itself: 2000 + 10 = 2010, listed as 16080.
  d.Entry(0, 0, kNtfs, 256, 1000).Entry(0, 1, kExtended, 2000).Entry(2000, 0, kNtfs, 10, 500);
  d.NtfsBootSector(256).NtfsBootSector(2010);
  EXPECT_EQ(Summary(ScanPartitions(d.Disk()).items),
            (std::vector<Listed>{{"NTFS Drive 0", 256 * 8}, {"NTFS Drive 1", 2010 * 8}}));
}

TEST(PartitionScan, ReadErrorsAreReportedAndNotTakenForAnEmptyDisk) {
  DiskBuilder unreadable;
  unreadable.Entry(0, 0, kNtfs, 100).NtfsBootSector(100).FailReadsOf(0);
  const PartitionScan nothing = ScanPartitions(unreadable.Disk());
  // A failed sector 0 with no GPT to fall back on reports the fault instead of passing for an
  // empty disk.
  EXPECT_EQ(nothing.code, ERROR_READ_FAULT);
  EXPECT_TRUE(nothing.items.empty());

  DiskBuilder gpt;
  BuildGpt(gpt);
  gpt.FailReadsOf(0);
  const PartitionScan throughGpt = ScanPartitions(gpt.Disk());
  // Listing through the GPT still leaves the sector-0 fault in the code.
  EXPECT_EQ(throughGpt.code, ERROR_READ_FAULT) << "sector 0 still could not be read";
  EXPECT_EQ(throughGpt.items.size(), 2U);

  DiskBuilder partition;
  partition.Entry(0, 0, kNtfs, 100).Entry(0, 1, kNtfs, 2000).NtfsBootSector(100).FailReadsOf(2000);
  const PartitionScan oneUnreadable = ScanPartitions(partition.Disk());
  // One failing boot sector leaves the scan successful, and the failure is recorded with its drive
  // number, start and code.
  EXPECT_EQ(oneUnreadable.code, ERROR_SUCCESS);
  ASSERT_EQ(oneUnreadable.unreadable.size(), 1U);
  EXPECT_EQ(oneUnreadable.unreadable[0].driveNumber, 1U);
  EXPECT_EQ(oneUnreadable.unreadable[0].startSector, 2000U);
  EXPECT_EQ(oneUnreadable.unreadable[0].code, ERROR_READ_FAULT);

  DiskBuilder empty(0);
  // A disk of zero sectors reports end of file, not success.
  EXPECT_EQ(ScanPartitions(empty.Disk()).code, ERROR_HANDLE_EOF);
}

TEST(PartitionScan, FillsThePacketFromTheEntry) {
  DiskBuilder disk;
  disk.Entry(0, 0, kFat32, 100).Entry(0, 1, kNtfs, 2000, 4321).NtfsBootSector(2000);
  const auto items = ScanPartitions(disk.Disk()).items;
  ASSERT_EQ(items.size(), 1U);
  // DriveNumber is the slot index and SectorCount is the entry's size field.
  EXPECT_EQ(items[0].DriveNumber, 1U);
  EXPECT_EQ(items[0].SectorCount, 4321U);
  EXPECT_EQ(items[0].EntryKind, DRIVEPACKET::kKindOther);
  EXPECT_EQ(items[0].ChsHead, 0x20);
  EXPECT_EQ(items[0].ChsSector, 0x21);
  EXPECT_EQ(items[0].ChsCylinder, 0);
}

TEST(PartitionScan, SizesGptAndWholeDiskItemsInSectors) {
  DiskBuilder gpt;
  BuildGpt(gpt);
  const auto gptItems = ScanPartitions(gpt.Disk()).items;
  ASSERT_EQ(gptItems.size(), 2U);
  // A GPT item spans last - first + 1 sectors: 8191 - 4096 + 1 = 4096.
  EXPECT_EQ(gptItems[1].SectorCount, 8191U - 4096U + 1U);

  DiskBuilder volume(5000);
  volume.NtfsBootSector(0);
  const auto volumeItems = ScanPartitions(volume.Disk()).items;
  ASSERT_EQ(volumeItems.size(), 1U);
  // A tableless volume spans the whole device.
  EXPECT_EQ(volumeItems[0].SectorCount, 5000U);
}

// A chain of 60 distinct EBRs, each with an NTFS partition right behind it.
TEST(PartitionScan, ReadsAtMostFiftyEbrs) {
  DiskBuilder disk;
  disk.Entry(0, 0, kExtended, kE);
  for (std::uint32_t i = 0; i < 60; ++i) {
    // EBR i sits at kE + 2i with its partition one sector behind it; its link 2(i + 1), counted
    // from kE, is the next EBR, so no EBR repeats.
    disk.Entry(kE + 2 * i, 0, kNtfs, 1).Entry(kE + 2 * i, 1, kExtendedChs, 2 * (i + 1)).NtfsBootSector(kE + 2 * i + 1);
  }
  const auto items = ScanPartitions(disk.Disk()).items;
  // Only 50 EBRs are read; the last item listed is Drive 49 at 4000 + 98 + 1 = 4099.
  ASSERT_EQ(items.size(), 50U);
  EXPECT_EQ(items.back().Title, "NTFS Drive 49");
  EXPECT_EQ(items.back().StartSector, kE + 2 * 49 + 1);
}

TEST(PartitionScan, ReportsEachItemAsItIsListed) {
  DiskBuilder disk;
  disk.Entry(0, 0, kNtfs, 100).Entry(0, 1, kExtended, kE).Entry(kE, 0, kNtfs, 63);
  disk.NtfsBootSector(100).NtfsBootSector(kE + 63);
  std::vector<Listed> reported;
  // The callback runs once per listed item, in listing order, and sees the same items the scan
  // returns.
  const auto items = ScanPartitions(disk.Disk(), [&](const DRIVEPACKET& item) {
    reported.push_back({item.Title, item.StartSector});
  }).items;
  EXPECT_EQ(reported, Summary(items));
  EXPECT_EQ(reported.size(), 2U);
}

TEST(PartitionScan, PathThatCannotBeOpenedListsNothing) {
  const PartitionScan missing = ScanPartitions(std::string("/nonexistent/velmora/disk.img"));
  EXPECT_TRUE(missing.items.empty());
  // Which of the two not-found codes comes back is left open.
  EXPECT_TRUE(missing.code == ERROR_FILE_NOT_FOUND || missing.code == ERROR_PATH_NOT_FOUND) << missing.code;
  // A directory opens as a path but is not a disk, and the scan reports ERROR_DIRECTORY.
  const PartitionScan folder = ScanPartitions(std::string("/"));
  EXPECT_TRUE(folder.items.empty());
  EXPECT_EQ(folder.code, ERROR_DIRECTORY);
}

}  // namespace
}  // namespace velmora

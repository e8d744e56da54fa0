// The search of a whole disk for NTFS volumes, on crafted disks: small
// volumes made by VolumeBuilder placed where a test wants them, each with its
// backup boot sector on its last sector as mkntfs writes it.
#include "devices/lost_volume_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "devices/disk_sector.h"
#include "devices/mbr_layout.h"
#include "devices/quick_search_plan.h"
#include "faulty_device.h"
#include "ntfs/layout.h"
#include "ntfs_builder.h"
#include "platform/memory_device.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::FaultyDevice;
using testing::Put16;
using testing::Put64;
using testing::RecordBuilder;
using testing::VolumeBuilder;
namespace boot = ntfs_layout::boot_sector;

// 16384 × 512 bytes = 8388608 bytes, which is 8 MiB.
constexpr std::uint64_t kDiskSectors = 16384;  // 8 MiB
// 4096-byte clusters. VolumeBuilder sizes volumes in clusters, so sector counts are converted
// through this constant.
constexpr std::uint64_t kSectorsPerCluster = 8;

// A volume of `sectors` 512-byte sectors (a multiple of 8), with a label.
VolumeBuilder SmallVolume(std::uint64_t sectors, std::u16string_view label = u"") {
  VolumeBuilder volume;
  // 504 sectors give 63 clusters. A count that is not a multiple of 8 is rounded down.
  volume.totalClusters = sectors / kSectorsPerCluster;
  // Only a labelled volume gets a $Volume record with a volume name attribute. Otherwise the
  // record VolumeBuilder makes stays as it is.
  if (!label.empty()) {
    volume.SetRecord(ntfs_layout::system_entry::kVolume,
                     RecordBuilder(volume.RecordSize())
                         .FileName(u"$Volume")
                         .ResidentAttribute(ntfs_layout::attribute_type::kVolumeName, testing::Utf16(label))
                         .Build());
  }
  return volume;
}

class CraftedDisk {
 public:
  // The disk starts as all zero bytes of the given size.
  explicit CraftedDisk(std::uint64_t sectors = kDiskSectors) : bytes_(sectors * kDiskSectorSize) {}

  // Places the volume at `start` and its backup boot sector on its last sector.
  CraftedDisk& Volume(std::uint64_t start, const VolumeBuilder& volume = SmallVolume(2048)) {
    const Bytes image = volume.Build();
    Put(start * kDiskSectorSize, image);
    // A 2048-sector volume at sector 2048 has its last sector at offset 2047, so the backup goes
    // to sector 4095.
    Put((start + LastSectorOf(volume)) * kDiskSectorSize, volume.BootSector());
    return *this;
  }
  static std::uint64_t LastSectorOf(const VolumeBuilder& volume) {
    // The last sector index within the volume, for example 256 × 8 − 1 = 2047.
    return volume.totalClusters * kSectorsPerCluster - 1;
  }
  CraftedDisk& Put(std::uint64_t offset, const Bytes& bytes) {
    // The offset is in bytes, and the range must lie inside the disk.
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    return *this;
  }
  CraftedDisk& Zero(std::uint64_t offset, std::uint64_t length) { return Put(offset, Bytes(length)); }
  Bytes Get(std::uint64_t offset, std::size_t length) const {
    return Bytes(bytes_.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(offset + length));
  }
  // Changes a field of the boot sector at `sector`.
  CraftedDisk& BootField64(std::uint64_t sector, std::size_t field, std::uint64_t value) {
    // Reads the whole sector, changes one field at byte offset `field`, and writes the sector
    // back.
    Bytes b = Get(sector * kDiskSectorSize, kDiskSectorSize);
    Put64(b, field, value);
    return Put(sector * kDiskSectorSize, b);
  }
  // Sets entry `slot` of the partition table in sector 0.
  CraftedDisk& Entry(std::size_t slot, std::uint8_t type, std::uint32_t start, std::uint32_t sectors) {
    Bytes sector = Get(0, kDiskSectorSize);
    // Entry `slot` lies `slot` entry sizes after the table's first entry.
    const std::size_t at = mbr_layout::kFirstEntry + slot * mbr_layout::kEntrySize;
    sector[at + mbr_layout::entry::kType] = std::byte{type};
    testing::Put32(sector, at + mbr_layout::entry::kFirstSector, start);
    testing::Put32(sector, at + mbr_layout::entry::kSectorCount, sectors);
    // The signature is set so that sector 0 reads as a partition table, whichever entry is
    // written.
    Put16(sector, mbr_layout::kBootSignature, 0xAA55);
    return Put(0, sector);
  }
  // The search reads the crafted bytes through this in-memory device.
  MemoryDevice Device() const { return MemoryDevice(bytes_); }

 private:
  Bytes bytes_;
};

struct Found {
  std::uint64_t start;
  std::uint64_t sectors;
  bool byBootSector;
  bool byBackup;
  // Defaults to empty, so expectations for unlabelled volumes can leave it out.
  std::string label = "";
  // Compared member by member. The printer below makes failed vector comparisons readable.
  bool operator==(const Found&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << "{" << f.start << ", " << f.sectors << (f.byBootSector ? ", boot" : "")
               << (f.byBackup ? ", backup" : "") << ", \"" << f.label << "\"}";
  }
};

// Keeps only the compared fields, in the order the search returned the volumes.
std::vector<Found> Summary(const LostVolumeSearchResult& result) {
  std::vector<Found> found;
  for (const FoundVolume& v : result.volumes) {
    found.push_back({v.StartSector, v.SectorCount, v.foundByBootSector, v.foundByBackup, v.label});
  }
  return found;
}

// Runs SearchLostVolumes with the given depth and abort flag and everything else at defaults.
LostVolumeSearchResult Search(RawDevice& disk, SearchDepth depth, const std::atomic<bool>* abortRequested = nullptr) {
  LostVolumeSearchOptions options;
  options.depth = depth;
  options.abortRequested = abortRequested;
  return SearchLostVolumes(disk, options);
}

TEST(LostVolumeSearch, QuickFindsVolumesAtTheUsualPlacesAndDeepFindsThemAnywhere) {
  // 63 and 6300 are 63-sector tracks (each volume ends just before one);
  // 2048 is 1 MiB aligned; 5001 is neither.
  MemoryDevice disk = CraftedDisk()
                          .Volume(63, SmallVolume(504, u"TRACK"))
                          .Volume(2048, SmallVolume(2048, u"ALIGNED"))
                          .Volume(5001, SmallVolume(504, u"ODD"))
                          .Volume(6300, SmallVolume(504))
                          .Device();
  // 63 + 504 = 567 = 9 × 63, so this volume ends just before a track boundary. The one at 6300
  // ends at 6804 = 108 × 63.
  const Found track{63, 504, true, true, "TRACK"};
  const Found aligned{2048, 2048, true, true, "ALIGNED"};
  const Found odd{5001, 504, true, true, "ODD"};
  const Found cylinder{6300, 504, true, true};

  const auto quick = Search(disk, SearchDepth::kQuick);
  // Quick misses the volume at 5001, which lies neither on a track nor on a 1 MiB boundary.
  EXPECT_EQ(Summary(quick), (std::vector<Found>{track, aligned, cylinder}));
  EXPECT_FALSE(quick.cutShort);
  // Quick still reports the whole disk as searched: 16384 × 512 bytes.
  EXPECT_EQ(quick.bytesSearched, kDiskSectors * kDiskSectorSize);

  const auto deep = Search(disk, SearchDepth::kDeep);
  EXPECT_EQ(Summary(deep), (std::vector<Found>{track, aligned, odd, cylinder}));
  EXPECT_FALSE(deep.cutShort);
  // Sector 0 has no table, so every volume is lost and is titled by its start sector.
  for (const FoundVolume& volume : deep.volumes) {
    EXPECT_FALSE(volume.InPartitionTable());
    EXPECT_EQ(volume.Title, "Lost NTFS Drive at sector " + std::to_string(volume.StartSector));
  }
}

TEST(LostVolumeSearch, AVolumeInAPartitionOfAHiddenTypeIsInAPartitionTable) {
  // NTFS (0x07), hidden NTFS (0x17) and a Windows recovery partition (0x27);
  // the last volume is in no entry.
  MemoryDevice disk = CraftedDisk()
                          .Entry(0, 0x07, 2048, 2048)
                          .Entry(1, 0x17, 4096, 2048)
                          .Entry(2, 0x27, 6144, 2048)
                          .Volume(2048)
                          .Volume(4096)
                          .Volume(6144)
                          .Volume(8192)
                          .Device();
  // Entries of types 0x07, 0x17 and 0x27 all count as table volumes and are titled by slot number.
  // The volume at 8192 is matched by no entry.
  const auto found = Search(disk, SearchDepth::kQuick);
  std::vector<std::pair<std::string, bool>> titles;
  for (const FoundVolume& v : found.volumes) titles.emplace_back(v.Title, v.InPartitionTable());
  EXPECT_EQ(titles, (std::vector<std::pair<std::string, bool>>{{"NTFS Drive 0", true},
                                                               {"NTFS Drive 1", true},
                                                               {"NTFS Drive 2", true},
                                                               {"Lost NTFS Drive at sector 8192", false}}));
}

struct BackupCase {
  const char* name;
  std::function<void(CraftedDisk&)> damage;
  Found expected;
};

// Lets gtest print the case name instead of the raw bytes of the std::function.
void PrintTo(const BackupCase& c, std::ostream* out) { *out << c.name; }

class LostVolumeBackup : public ::testing::TestWithParam<std::tuple<BackupCase, SearchDepth>> {};

TEST_P(LostVolumeBackup, AVolumeWhoseFirstSectorIsGoneIsFoundThroughItsBackup) {
  const auto& [c, depth] = GetParam();
  CraftedDisk crafted;
  crafted.Volume(2048, SmallVolume(2048, u"BACKUP"));
  // The damage is applied after the volume is laid out, then the disk becomes a device.
  c.damage(crafted);
  MemoryDevice disk = crafted.Device();
  // Exactly one volume is expected, with the case's start, size and flags.
  EXPECT_EQ(Summary(Search(disk, depth)), std::vector<Found>{c.expected});
}

std::string BackupCaseName(const ::testing::TestParamInfo<std::tuple<BackupCase, SearchDepth>>& c) {
  // Names such as "PrimaryZeroedQuick" and "BackupZeroedDeep".
  return std::string(std::get<0>(c.param).name) + (std::get<1>(c.param) == SearchDepth::kDeep ? "Deep" : "Quick");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LostVolumeBackup,
    ::testing::Combine(
        ::testing::Values(
            BackupCase{"PrimaryZeroed",
                       [](CraftedDisk& d) { d.Zero(2048 * kDiskSectorSize, kDiskSectorSize); },
                       {2048, 2048, false, true, "BACKUP"}},
            // A count that takes in the backup itself puts the backup one
            // sector before where the count points.
            BackupCase{"PrimaryZeroedAndCountTakesInTheBackup",
                       [](CraftedDisk& d) {
                         // Only the backup's count changes, because the primary is already zeroed.
                         // The search must still place the volume at 2048 with 2048 sectors.
                         d.Zero(2048 * kDiskSectorSize, kDiskSectorSize).BootField64(4095, boot::kTotalSectors, 2048);
                       },
                       {2048, 2048, false, true, "BACKUP"}},
            BackupCase{"BackupZeroed",
                       [](CraftedDisk& d) { d.Zero(4095 * kDiskSectorSize, kDiskSectorSize); },
                       {2048, 2048, true, false, "BACKUP"}},
            // A copy of the boot sector inside a file of the volume leads to
            // no MFT of its own and adds nothing.
            BackupCase{"BootSectorCopyInsideAFile",
                       [](CraftedDisk& d) {
                         // Copies the primary boot sector to sector 3049, inside the volume. It
                         // must not add a second volume.
                         d.Put((2048 + 1001) * kDiskSectorSize, d.Get(2048 * kDiskSectorSize, kDiskSectorSize));
                       },
                       {2048, 2048, true, true, "BACKUP"}}),
        ::testing::Values(SearchDepth::kQuick, SearchDepth::kDeep)),
    BackupCaseName);

struct RejectCase {
  const char* name;
  // Changes the volume at sector 2048 (2048 sectors, MFT at cluster 4).
  std::function<void(CraftedDisk&)> damage;
};

void PrintTo(const RejectCase& c, std::ostream* out) { *out << c.name; }

// The same change to both boot sectors of the volume.
std::function<void(CraftedDisk&)> BothBootSectors(std::size_t field, std::uint64_t value, int width = 8) {
  return [=](CraftedDisk& d) {
    for (std::uint64_t sector : {2048, 4095}) {
      Bytes b = d.Get(sector * kDiskSectorSize, kDiskSectorSize);
      if (width == 8) Put64(b, field, value);
      else Put16(b, field, static_cast<std::uint16_t>(value));
      d.Put(sector * kDiskSectorSize, b);
    }
  };
}

// The MFT at cluster 4 starts at sector 2048 + 32 = 2080, that is byte 1064960.
constexpr std::uint64_t kMftOffset = (2048 + 4 * kSectorsPerCluster) * kDiskSectorSize;

std::string RejectCaseName(const ::testing::TestParamInfo<RejectCase>& c) { return c.param.name; }

class LostVolumeReject : public ::testing::TestWithParam<RejectCase> {};

TEST_P(LostVolumeReject, ABootSectorThatLeadsToNoMftOfItsOwnIsDropped) {
  CraftedDisk crafted;
  crafted.Volume(2048, SmallVolume(2048));
  GetParam().damage(crafted);
  MemoryDevice disk = crafted.Device();
  // Deep search, so a dropped volume cannot be put down to sectors that were never read.
  EXPECT_EQ(Summary(Search(disk, SearchDepth::kDeep)), std::vector<Found>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LostVolumeReject,
    ::testing::Values(
        RejectCase{"MftRecordZeroed", [](CraftedDisk& d) { d.Zero(kMftOffset, 1024); }},
        RejectCase{"MftRecordTorn",
                   [](CraftedDisk& d) {
                     // Overwrites the last two bytes of the first stride, so they no longer match
                     // the record's update sequence number.
                     d.Put(kMftOffset + ntfs_layout::record::kUpdateSequenceStride - 2, Bytes(2, std::byte{0x77}));
                   }},
        RejectCase{"MftRecordNamedOtherwise",
                   [](CraftedDisk& d) {
                     const VolumeBuilder v = SmallVolume(2048);
                     // A well-formed record sits where the MFT should be, but it is named $MFTMirr
                     // rather than $MFT.
                     d.Put(kMftOffset, RecordBuilder(v.RecordSize())
                                           .FileName(u"$MFTMirr")
                                           .NonResidentData(testing::EncodeRuns({{1, 4}}), 0, 0, 1024)
                                           .Build());
                   }},
        // A good copy of record 0 where the boot sector says the MFT is, but
        // whose data lies elsewhere: the boot sector points at a mirror.
        RejectCase{"MftClusterHoldsACopyOfRecordZero",
                   [](CraftedDisk& d) {
                     // Record 0 is copied to cluster 2 (sector 2064), and both boot sectors point
                     // there. The copy's data runs still lead to cluster 4, not to cluster 2.
                     d.Put((2048 + 2 * kSectorsPerCluster) * kDiskSectorSize, d.Get(kMftOffset, 1024));
                     BothBootSectors(boot::kMftCluster, 2)(d);
                   }},
        RejectCase{"NoEndMarker", BothBootSectors(boot::kEndSignature, 0, 2)},
        RejectCase{"SectorSizeNotAPowerOfTwo", BothBootSectors(boot::kBytesPerSector, 768, 2)},
        RejectCase{"NoSectors", BothBootSectors(boot::kTotalSectors, 0)},
        RejectCase{"MftPastTheVolume", BothBootSectors(boot::kMftCluster, 256)},
        RejectCase{"MirrorPastTheVolume", BothBootSectors(boot::kMftMirrorCluster, 1U << 20)}),
    RejectCaseName);

TEST(LostVolumeSearch, AbortStopsTheSearchAndKeepsWhatWasFound) {
  for (const SearchDepth depth : {SearchDepth::kQuick, SearchDepth::kDeep}) {
    SCOPED_TRACE(depth == SearchDepth::kDeep ? "deep" : "quick");
    // The disk has 131072 sectors (64 MiB), with volumes at 2048 and 81920.
    MemoryDevice disk = CraftedDisk(64 * 2048).Volume(2048).Volume(40 * 2048).Device();
    std::atomic<bool> abortRequested{false};
    LostVolumeSearchOptions options;
    options.depth = depth;
    options.abortRequested = &abortRequested;
    // The first find raises the abort flag, so the second volume must never be reached.
    options.onFound = [&abortRequested](const FoundVolume&) { abortRequested = true; };
    const auto result = SearchLostVolumes(disk, options);
    EXPECT_TRUE(result.cutShort);
    // An abort cuts the search short but still counts as success.
    EXPECT_EQ(result.code, ERROR_SUCCESS);
    ASSERT_EQ(result.volumes.size(), 1U);
    EXPECT_EQ(result.volumes[0].StartSector, 2048U);
    // The search stopped before byte 81920 × 512, where the second volume starts.
    EXPECT_LT(result.bytesSearched, 40 * 2048 * kDiskSectorSize);

    // The flag is raised before the search starts, so nothing is read and nothing is found.
    const std::atomic<bool> already{true};
    const auto none = Search(disk, depth, &already);
    EXPECT_TRUE(none.cutShort);
    EXPECT_TRUE(none.volumes.empty());
    EXPECT_EQ(none.bytesSearched, 0U);
  }
}

TEST(LostVolumeSearch, UnreadableAreasArePassedOverAndCounted) {
  for (const SearchDepth depth : {SearchDepth::kQuick, SearchDepth::kDeep}) {
    SCOPED_TRACE(depth == SearchDepth::kDeep ? "deep" : "quick");
    MemoryDevice inner = CraftedDisk().Volume(2048).Volume(8192).Device();
    FaultyDevice disk(inner);
    // The first volume's boot sector is unreadable: its backup still leads to it.
    disk.FailRange(2048 * kDiskSectorSize, kDiskSectorSize).FailRange(6144 * kDiskSectorSize, 4 * kDiskSectorSize);
    const auto result = Search(disk, depth);
    // The first volume is found only by its backup. The second has both boot sectors intact.
    EXPECT_EQ(Summary(result), (std::vector<Found>{{2048, 2048, false, true}, {8192, 2048, true, true}}));
    EXPECT_FALSE(result.cutShort);
    EXPECT_EQ(result.unreadableAreas, 2U);
    // At least the two failed sectors count as unreadable bytes. The search may count more if it
    // skips larger pieces around a failure.
    EXPECT_GE(result.unreadableBytes, 2 * kDiskSectorSize);
  }
}

TEST(LostVolumeSearch, ADeviceThatGoesAwayCutsTheSearchShort) {
  for (const SearchDepth depth : {SearchDepth::kQuick, SearchDepth::kDeep}) {
    SCOPED_TRACE(depth == SearchDepth::kDeep ? "deep" : "quick");
    MemoryDevice inner = CraftedDisk(64 * 2048).Volume(2048).Volume(48 * 2048).Device();
    FaultyDevice disk(inner);
    // Every read from sector 65536 onward fails with ERROR_DEV_NOT_EXIST, so the volume at 98304
    // cannot be reached.
    disk.FailRange(32 * 2048 * kDiskSectorSize, 32 * 2048 * kDiskSectorSize, ERROR_DEV_NOT_EXIST);
    const auto result = Search(disk, depth);
    EXPECT_TRUE(result.cutShort);
    // A vanished device ends the search with its error, unlike the skipped areas in the test
    // before.
    EXPECT_EQ(result.code, ERROR_DEV_NOT_EXIST);
    EXPECT_EQ(Summary(result), (std::vector<Found>{{2048, 2048, true, true}}));
    // No bytes past the start of the failing range count as searched.
    EXPECT_LE(result.bytesSearched, 32 * 2048 * kDiskSectorSize);
  }
}

TEST(LostVolumeSearch, ProgressRisesToTheWholeDisk) {
  MemoryDevice disk = CraftedDisk(64 * 2048).Volume(2048).Device();
  for (const SearchDepth depth : {SearchDepth::kQuick, SearchDepth::kDeep}) {
    std::vector<LostVolumeSearchProgress> reports;
    LostVolumeSearchOptions options;
    options.depth = depth;
    options.onProgress = [&reports](const LostVolumeSearchProgress& p) { reports.push_back(p); };
    SearchLostVolumes(disk, options);
    ASSERT_FALSE(reports.empty());
    // Each report's bytesDone is at least the one before it.
    for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].bytesDone, reports[i - 1].bytesDone);
    // The final report covers the whole disk at 100% with the one volume found, for both depths.
    EXPECT_EQ(reports.back().bytesDone, disk.Size());
    EXPECT_EQ(reports.back().bytesTotal, disk.Size());
    EXPECT_EQ(reports.back().Percent(), 100U);
    EXPECT_EQ(reports.back().volumesFound, 1U);
  }
}

TEST(QuickSearchPlan, ReadsExactlyTheUsualPlacesInOrder) {
  // The expected places are built from the quick search layout. Underflow at k = 0 wraps to huge
  // numbers, which erase_if then removes.
  constexpr std::uint64_t kSectors = 4200;
  std::set<std::uint64_t> expected;
  for (std::uint64_t k = 0; k * 63 <= kSectors; ++k) {
    // Each multiple of 63 and the sector just before it.
    for (std::uint64_t s : {k * 63, k * 63 - 1}) expected.insert(s);
  }
  for (std::uint64_t k = 0; k * 2048 <= kSectors + 8; ++k) {
    // The nine sectors from k × 2048 − 8 through k × 2048. The bound 4200 + 8 takes k up to 2,
    // sector 4096.
    for (std::uint64_t s = k * 2048 - 8; s != k * 2048 + 1; ++s) expected.insert(s);
  }
  // 1001 and the last sector are the extra places given to the plan below.
  expected.insert(1001);
  expected.insert(kSectors - 1);
  std::erase_if(expected, [](std::uint64_t s) { return s >= kSectors; });

  // The extra place 4205 lies past the disk, so it must not be read.
  QuickSearchPlan plan(kSectors, {1001, kSectors - 1, kSectors + 5});
  std::set<std::uint64_t> read;
  std::uint64_t previousEnd = 0;
  std::uint64_t ranges = 0;
  while (const auto range = plan.Next()) {
    ++ranges;
    // Ranges arrive in ascending order without overlap.
    EXPECT_GE(range->first, previousEnd);
    previousEnd = range->End();
    for (std::uint64_t s = range->first; s < range->End(); ++s) read.insert(s);
  }
  // No range runs past the disk's 4200 sectors.
  EXPECT_LE(previousEnd, kSectors);
  // Merging reads only a few sectors between places that lie close together.
  std::set<std::uint64_t> extra;
  std::set_difference(read.begin(), read.end(), expected.begin(), expected.end(), std::inserter(extra, extra.end()));
  std::set<std::uint64_t> missing;
  std::set_difference(expected.begin(), expected.end(), read.begin(), read.end(),
                      std::inserter(missing, missing.end()));
  EXPECT_TRUE(missing.empty()) << *missing.begin();
  // Merging nearby places may read a few sectors in between, but no more than three merge gaps'
  // worth in all.
  EXPECT_LE(extra.size(), 3 * QuickSearchPlan::kMergeGap);
  // Without merging there would be about 4200 / 63 = 66 track ranges and more. Fewer than 74
  // ranges shows that nearby places are read together.
  EXPECT_LT(ranges, kSectors / 63 + 8);
}

}  // namespace
}  // namespace velmora

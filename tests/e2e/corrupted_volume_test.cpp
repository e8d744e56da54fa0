// Damaged copies of the fixture volumes, made by seeded, repeatable
// mutations: every case ends with a result code, never a crash or a sanitizer
// report, and whatever can still be read is still listed.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "fixture_volume.h"
#include "mounted_volume.h"
#include "ntfs/layout.h"
#include "ntfs/ntfs_drive.h"
#include "search/volume_scan.h"

namespace velmora {
namespace {

using testing::FixtureDir;

// A fixture image held in memory together with where its MFT lies, so tests can damage a chosen
// record by its byte offset.
struct Volume {
  std::vector<std::byte> bytes;
  std::uint64_t mftOffset = 0;
  std::uint64_t mftEnd = 0;  // end of the MFT's last record; the rest of its cluster is never read
  std::uint32_t recordSize = 0;
};

// This uses EXPECT rather than ASSERT because gtest's ASSERT can only return from void functions;
// a failed mount still returns a Volume.
Volume LoadFixture(const std::string& name) {
  Volume volume;
  volume.bytes = testing::ReadWholeFile(FixtureDir(name) / "volume.img");
  const testing::MountedVolume mounted(volume.bytes);
  EXPECT_EQ(mounted.mountCode, ERROR_SUCCESS);
  const CNTFSDrive& drive = mounted.drive;
  volume.recordSize = drive.RecordSize();
  // The MFT offset is the boot sector's MFT cluster times the cluster size the mount found.
  volume.mftOffset = *ReadU64(volume.bytes, ntfs_layout::boot_sector::kMftCluster) * drive.ClusterSize();
  volume.mftEnd = volume.mftOffset + drive.MftLocation().realSize;
  return volume;
}

struct ScanResult {
  ResultCode mountCode = ERROR_SUCCESS;
  ScanOutcome outcome;
  // The entry numbers of the listed rows, kept in order, so a seeded pick and a comparison against
  // the baseline are repeatable.
  std::set<std::uint64_t> listed;
};

// Mounts and scans, then reads every listed entry's data (capped), as a
// recovery of everything would.
ScanResult ScanAndRead(std::vector<std::byte> bytes) {
  ScanResult result;
  testing::MountedVolume mounted(std::move(bytes));
  CNTFSDrive& drive = mounted.drive;
  result.mountCode = mounted.mountCode;
  // After a failed mount, the outcome and `listed` stay empty; callers check `mountCode` first.
  if (result.mountCode != ERROR_SUCCESS) return result;
  RowStore rows;
  result.outcome = VolumeScan(drive, rows).Run({});
  for (const FoundRow& row : rows.Rows()) {
    result.listed.insert(row.entryNumber);
    std::uint64_t total = 0;
    // The read's result code is ignored: only finishing without a crash counts. The sink aborts
    // once more than 64 << 20 = 67,108,864 bytes have arrived, so a damaged size cannot make a
    // read run without end.
    drive.ReadEntryData(row.entryNumber, [&total](ByteSpan chunk) {
      total += chunk.size();
      return total > (64U << 20) ? ERROR_OPERATION_ABORTED : ERROR_SUCCESS;
    });
  }
  return result;
}

// Each test damages a copy of `volume_.bytes` and compares against a baseline scan of the
// undamaged image, which must list at least one entry.
class CorruptedVolume : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    volume_ = LoadFixture(GetParam());
    baseline_ = ScanAndRead(volume_.bytes);
    ASSERT_EQ(baseline_.mountCode, ERROR_SUCCESS);
    ASSERT_FALSE(baseline_.listed.empty());
  }

  std::size_t RecordOffset(std::uint64_t entry) const { return volume_.mftOffset + entry * volume_.recordSize; }

  // Where the run list of an entry's (non-resident) $DATA lies in the image.
  std::size_t RunListOffset(const std::vector<std::byte>& bytes, std::uint64_t entry) const {
    const std::size_t record = RecordOffset(entry);
    namespace attribute = ntfs_layout::attribute;
    std::size_t at = record + *ReadU16(bytes, record + ntfs_layout::record::kFirstAttributeOffset);
    while (*ReadU32(bytes, at + attribute::kType) != ntfs_layout::attribute_type::kData) {
      at += *ReadU32(bytes, at + attribute::kLength);
    }
    return at + *ReadU16(bytes, at + attribute::kRunListOffset);
  }

  Volume volume_;
  ScanResult baseline_;
};

TEST_P(CorruptedVolume, ADamagedRecordHidesNoOtherFile) {
  // Each seed gives its own mt19937, so a failure can be replayed by seed number.
  for (unsigned seed = 0; seed < 40; ++seed) {
    std::mt19937 random(seed);
    // The victim is the listed entry at position random() modulo the listed count.
    const std::uint64_t victim = *std::next(baseline_.listed.begin(), random() % baseline_.listed.size());
    auto bytes = volume_.bytes;
    // Between 1 and 16 flips are made, each an XOR with a value from 1 to 255, so every flip
    // changes its byte.
    for (int flips = 1 + random() % 16; flips > 0; --flips) {
      bytes[RecordOffset(victim) + random() % volume_.recordSize] ^= static_cast<std::byte>(1 + random() % 255);
    }
    const ScanResult damaged = ScanAndRead(std::move(bytes));
    ASSERT_EQ(damaged.mountCode, ERROR_SUCCESS) << "seed " << seed;
    EXPECT_EQ(damaged.outcome.code, ERROR_SUCCESS) << "seed " << seed;
    // The victim may or may not still be listed; every other baseline entry must be.
    for (std::uint64_t entry : baseline_.listed) {
      if (entry == victim) continue;
      EXPECT_TRUE(damaged.listed.contains(entry)) << "seed " << seed << " lost " << entry;
    }
  }
}

TEST_P(CorruptedVolume, ATornRecordIsPassedOver) {
  const std::uint64_t victim = *baseline_.listed.begin();
  auto bytes = volume_.bytes;
  bytes[RecordOffset(victim) + 510] ^= std::byte{0xFF};  // the update sequence number of its first sector
  const ScanResult damaged = ScanAndRead(std::move(bytes));
  // The torn record must count as exactly one more skipped record than in the baseline.
  EXPECT_EQ(damaged.outcome.skippedRecords, baseline_.outcome.skippedRecords + 1);
  EXPECT_FALSE(damaged.listed.contains(victim));
  EXPECT_EQ(damaged.listed.size(), baseline_.listed.size() - 1);
}

TEST_P(CorruptedVolume, DamagedRunListsHurtOnlyTheirOwnFile) {
  const auto manifest = testing::ReadManifest(GetParam());
  // Each of these three manifest files has a non-resident $DATA attribute, so RunListOffset finds
  // a run list.
  for (const char* caseName : {"fragmented_a", "nonresident", "sparse"}) {
    const std::uint64_t victim = testing::ManifestCase(manifest, caseName).entry;
    const std::size_t runs = RunListOffset(volume_.bytes, victim);
    for (unsigned seed = 0; seed < 30; ++seed) {
      std::mt19937 random(seed);
      auto bytes = volume_.bytes;
      for (int flips = 1 + random() % 4; flips > 0; --flips) {
        // Every flip lands in the first 16 bytes of the run list.
        const std::size_t at = runs + random() % 16;
        // A draw that falls on a sector's last two bytes is dropped, so fewer flips than drawn can
        // be made.
        if (at % 512 < 510) bytes[at] ^= static_cast<std::byte>(1 + random() % 255);
      }
      // Sector ends are left alone, so the record still parses and its runs are read.
      const ScanResult damaged = ScanAndRead(std::move(bytes));
      ASSERT_EQ(damaged.mountCode, ERROR_SUCCESS) << caseName << " seed " << seed;
      EXPECT_EQ(damaged.outcome.code, ERROR_SUCCESS) << caseName << " seed " << seed;
      for (std::uint64_t entry : baseline_.listed) {
        if (entry == victim) continue;
        EXPECT_TRUE(damaged.listed.contains(entry)) << caseName << " seed " << seed << " lost " << entry;
      }
    }
  }
}

TEST_P(CorruptedVolume, DamageToTheBootSectorOrTheMftRecordEndsInACode) {
  for (const auto& [what, start, length] : {std::tuple{"boot sector", std::size_t{0}, std::size_t{512}},
                                            std::tuple{"MFT record 0", RecordOffset(0), std::size_t{volume_.recordSize}}}) {
    for (unsigned seed = 0; seed < 60; ++seed) {
      std::mt19937 random(seed);
      auto bytes = volume_.bytes;
      for (int flips = 1 + random() % 8; flips > 0; --flips) {
        bytes[start + random() % length] ^= static_cast<std::byte>(1 + random() % 255);
      }
      const ScanResult damaged = ScanAndRead(std::move(bytes));
      // A mount may fail with a code. If it succeeds, the scan must also end in success; a crash
      // fails either way.
      if (damaged.mountCode == ERROR_SUCCESS) {
        EXPECT_EQ(damaged.outcome.code, ERROR_SUCCESS) << what << " seed " << seed;
      }
    }
  }
}

TEST_P(CorruptedVolume, ImagesCutShortFailCleanly) {
  // The cut points are: empty, inside the boot sector, one sector, 4 KiB, inside record 0, at
  // record 40, one byte short of the MFT's end, exactly at its end, half the image, and one sector
  // short of the whole.
  for (std::size_t cut : {std::size_t{0}, std::size_t{100}, std::size_t{512}, std::size_t{4096},
                          RecordOffset(0) + 100, RecordOffset(40), volume_.mftEnd - 1, volume_.mftEnd,
                          volume_.bytes.size() / 2,
                          volume_.bytes.size() - 512}) {
    auto bytes = volume_.bytes;
    bytes.resize(cut);
    const ScanResult damaged = ScanAndRead(std::move(bytes));
    // Without the MFT's own record (and with $MFTMirr, further in, gone too)
    // there is no volume; past it, every record before the cut is listed.
    if (cut < RecordOffset(1)) {
      EXPECT_EQ(damaged.mountCode, ERROR_HANDLE_EOF) << cut;
      continue;
    }
    ASSERT_EQ(damaged.mountCode, ERROR_SUCCESS) << cut;
    EXPECT_EQ(damaged.outcome.code, ERROR_SUCCESS) << cut;
    std::set<std::uint64_t> before;
    for (std::uint64_t entry : baseline_.listed) {
      // An entry counts only if its whole record lies before the cut. With 1,024-byte records,
      // entry 40 needs cut ≥ mftOffset + 41,984.
      if (RecordOffset(entry + 1) <= cut) before.insert(entry);
    }
    EXPECT_EQ(damaged.listed, before) << cut;
    const std::uint64_t records = (volume_.mftEnd - volume_.mftOffset) / volume_.recordSize;
    // This is the index of the record the cut falls in, or 0 for a cut before the MFT. A cut at
    // mftEnd − 1 gives records − 1, while a cut at mftEnd gives `records`.
    const std::uint64_t firstCut = cut < volume_.mftOffset ? 0 : (cut - volume_.mftOffset) / volume_.recordSize;
    // A cut inside a scanned record must be reported at that record. A cut at or past the MFT's
    // end must report no cut. Cuts in records below FirstScannedEntry are not checked here.
    if (firstCut < damaged.outcome.totalRecords && firstCut >= FirstScannedEntry) {
      EXPECT_EQ(damaged.outcome.cutAtRecord, firstCut) << cut;
    } else if (firstCut >= records) {
      EXPECT_FALSE(damaged.outcome.cutAtRecord) << cut;
    }
  }
}

TEST_P(CorruptedVolume, RunListsPastTheVolumeEndAreDamageNotData) {
  const auto manifest = testing::ReadManifest(GetParam());
  const std::uint64_t entry = testing::ManifestCase(manifest, "nonresident").entry;
  auto bytes = volume_.bytes;
  // Point the first run far past the end: header 0x?1 keeps the length, the offset becomes huge.
  const std::size_t runs = RunListOffset(bytes, entry);
  const std::byte header = bytes[runs];
  // The header's low nibble is the width of the run length and the high nibble the width of the
  // offset, which follows the length bytes.
  const std::size_t lengthWidth = std::to_integer<std::size_t>(header) & 0x0F;
  for (std::size_t i = 0; i < (std::to_integer<std::size_t>(header) >> 4); ++i) {
    // Each offset byte becomes 0x7F, keeping the signed offset positive. With header 0x21, the two
    // offset bytes read 0x7F7F = 32,639 clusters.
    bytes[runs + 1 + lengthWidth + i] = std::byte{0x7F};
  }
  testing::MountedVolume mounted(std::move(bytes));
  ASSERT_EQ(mounted.mountCode, ERROR_SUCCESS);
  CNTFSDrive& drive = mounted.drive;
  std::vector<std::byte> data;
  // The read must report the run as corrupt rather than return data from beyond the volume.
  EXPECT_EQ(drive.ReadEntryData(entry, data), ERROR_FILE_CORRUPT);
  ENTRYINFO info;
  EXPECT_EQ(drive.GetEntryInfo(entry, info), ERROR_SUCCESS) << "still listed, with its name";
}

// Every test above runs once per fixture volume.
INSTANTIATE_TEST_SUITE_P(Volumes, CorruptedVolume, ::testing::ValuesIn(testing::FixtureVolumes()));

}  // namespace
}  // namespace velmora

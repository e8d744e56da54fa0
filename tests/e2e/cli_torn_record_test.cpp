// A deleted file whose MFT record was torn after its first sector (the
// second zeroed, or written later than the first), in a copy of the ntfs-1k
// volume: listed from the attributes that lie in the first sector and marked
// as coming from a damaged record; restored when its data attribute survived.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/cli_options.h"
#include "cli_run.h"
#include "fixture_volume.h"
#include "ntfs/layout.h"
#include "platform/byte_reader.h"
#include "platform/utf8_path.h"
#include "remove_tree.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using velmora::testing::ExpectedData;
using velmora::testing::FixtureDir;
using velmora::testing::ManifestCase;
using velmora::testing::ReadManifest;
using velmora::testing::ReadWholeFile;

// An entry's record starts entry × 1,024 bytes into the MFT, so entry 40 begins 40,960 bytes in,
// and the same value marks the end of the record when the second sector is zeroed.
constexpr std::uint64_t kRecordSize = 1024;  // ntfs-1k's
// The record is two sectors of this size; the last two bytes of each sector hold its update
// sequence check word, at record offsets 510 and 1022.
constexpr std::uint64_t kSector = 512;

// kSecondZeroed wipes bytes 512 to 1023, kSecondTorn flips byte 1022 (the second sector's check
// word), and kFirstTorn flips byte 510 (the first sector's check word).
enum class Damage { kSecondZeroed, kSecondTorn, kFirstTorn };

// ntfs-1k's image with the record of `entry` damaged as `how` says.
fs::path DamagedCopy(const fs::path& dir, std::uint64_t entry, Damage how) {
  std::vector<std::byte> volume = ReadWholeFile(FixtureDir("ntfs-1k") / "volume.img");
  namespace boot = ntfs_layout::boot_sector;
  // Cluster size is bytes per sector times sectors per cluster from the boot sector, for example
  // 512 × 8 = 4,096.
  const std::uint64_t clusterSize =
      std::uint64_t{*ReadU16(volume, boot::kBytesPerSector)} * *ReadU8(volume, boot::kSectorsPerCluster);
  // The MFT's first cluster times the cluster size gives where the MFT starts; the entry's record
  // lies entry × 1,024 bytes further on.
  const std::uint64_t record = *ReadU64(volume, boot::kMftCluster) * clusterSize + entry * kRecordSize;
  // Offsets passed to `at` count from the start of the damaged record, not from the start of the
  // volume.
  const auto at = [&](std::uint64_t offset) { return volume.begin() + static_cast<std::ptrdiff_t>(record + offset); };
  switch (how) {
    case Damage::kSecondZeroed: std::fill(at(kSector), at(kRecordSize), std::byte{0}); break;
    // XOR with 0xFF always changes the byte, whatever it held, so the check word no longer
    // matches.
    case Damage::kSecondTorn: *at(kRecordSize - 2) ^= std::byte{0xFF}; break;
    case Damage::kFirstTorn: *at(kSector - 2) ^= std::byte{0xFF}; break;
  }
  fs::create_directories(dir);
  const fs::path image = dir / "volume.img";
  // Only this copy is damaged; the fixture's own image stays as it was.
  std::ofstream(image, std::ios::binary)
      .write(reinterpret_cast<const char*>(volume.data()), static_cast<std::streamsize>(volume.size()));
  return image;
}

TEST(TornRecord, TheFileIsListedFromItsFirstSectorAndRestoredWhenItsDataSurvived) {
  const auto manifest = ReadManifest("ntfs-1k");
  struct Case {
    const char* name;
    const char* fixtureCase;
    Damage damage;
    bool listed;
    bool restored;  // else: failed, with the reason
  };
  // `sector_crossing` keeps its name in the first sector, so it is listed, but its resident data
  // runs into the torn sector, so recovery must fail. A torn first sector hides the file entirely,
  // and recovery is then never tried.
  const Case cases[] = {
      {"second sector zeroed, data runs in the first", "nonresident", Damage::kSecondZeroed, true, true},
      {"second sector torn, data runs in the first", "nonresident", Damage::kSecondTorn, true, true},
      {"resident data reaching into the torn sector", "sector_crossing", Damage::kSecondTorn, true, false},
      {"first sector torn", "nonresident", Damage::kFirstTorn, false, false},
  };
  for (const Case& c : cases) {
    const auto& file = ManifestCase(manifest, c.fixtureCase);
    const fs::path dir = TempDir("torn-record");
    const std::string image = DamagedCopy(dir, file.entry, c.damage).string();
    // `--match` narrows the listing to this file, so at most one row is expected.
    const CliRun list = Cli({"list", image, "--match", file.name});
    EXPECT_EQ(list.status, kExitOk) << c.name << list.err;
    const auto rows = TsvRows(list.out);
    // ASSERT rather than EXPECT, because rows[0] is read below.
    ASSERT_EQ(rows.size(), c.listed ? 1U : 0U) << c.name << list.out;
    if (c.listed) {
      EXPECT_EQ(rows[0].at("attributes"), "Damaged-A-") << c.name;
      EXPECT_EQ(rows[0].at("mft_entry"), std::to_string(file.entry)) << c.name;
      const fs::path out = dir / "out";
      // The row is picked by the index the listing printed, so recovery goes through the same row.
      const CliRun recover = Cli({"recover", image, "--out", out.string(), "--index", rows[0].at("index")});
      if (c.restored) {
        EXPECT_EQ(recover.status, kExitOk) << c.name << recover.out << recover.err;
        EXPECT_EQ(ReadWholeFile(out / PathFromUtf8(file.name)), ExpectedData("ntfs-1k", file.entry)) << c.name;
      } else {
        EXPECT_EQ(recover.status, kExitSomeFailed) << c.name;
        EXPECT_NE(recover.out.find("its data attribute lay in the damaged part of its MFT record"), std::string::npos)
            << c.name << recover.out;
        // A failed restore must leave no partial file behind.
        EXPECT_FALSE(fs::exists(out / PathFromUtf8(file.name))) << c.name;
      }
    }
    velmora::testing::RemoveTree(dir);
  }
}

}  // namespace
}  // namespace velmora::cli

// list --carve and recover --carve: on a volume whose deleted files' records
// were taken by new files (tests/fixtures: carving-ntfs), and on a FAT32 card
// with no NTFS volume (carving: fat32.img); beside the deep listing, on a
// volume quick-formatted over photos (carving-formatted).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "cli/cli_options.h"
#include "cli_run.h"
#include "fixture_volume.h"
#include "remove_tree.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using velmora::testing::ExpectedFile;
using velmora::testing::FixtureDir;
using velmora::testing::FixtureRow;
using velmora::testing::ReadFixtureManifest;
using velmora::testing::ReadWholeFile;

// Image paths of the three carving fixtures: an NTFS volume, a volume formatted over photos, and a
// FAT32 card.
std::string CarvingVolume() { return (FixtureDir("carving-ntfs") / "volume.img").string(); }
std::string FormattedPhotos() { return (FixtureDir("carving-formatted") / "volume.img").string(); }
std::string CardImage() { return (FixtureDir("carving") / "fat32.img").string(); }

// The expected carved name pads the offset with zeros to ten digits, so 16384 with jpg gives
// carved-0000016384.jpg. An offset longer than ten digits gets no padding.
std::string CarvedName(std::uint64_t offset, const std::string& extension) {
  std::string digits = std::to_string(offset);
  return "carved-" + std::string(10 - std::min<std::size_t>(10, digits.size()), '0') + digits + "." + extension;
}

TEST(CarveListing, ListsEachFileWhoseRecordWasTakenAndNoFileTwice) {
  const CliRun run = Cli({"list", CarvingVolume(), "--carve"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  // Carved rows keyed by offset. A failed emplace means two rows share an offset, so one file was
  // carved twice.
  std::map<std::uint64_t, std::map<std::string, std::string>> carved;
  std::set<std::string> mftNames;
  for (const auto& row : TsvRows(run.out)) {
    if (row.at("origin") == "carved") {
      EXPECT_TRUE(carved.emplace(std::stoull(row.at("offset")), row).second) << row.at("offset");
    } else {
      mftNames.insert(row.at("name"));
    }
  }
  for (const FixtureRow& file : ReadFixtureManifest("carving-ntfs")) {
    SCOPED_TRACE(file.Text("name"));
    const auto found = carved.find(file.Number("offset"));
    // When a file's record is kept, the file must appear under its MFT name and have no carved row
    // at its offset.
    if (file.Flag("record_kept")) {
      // The record names it: the row from the MFT stands, the carved copy goes.
      EXPECT_TRUE(mftNames.contains(file.Text("name")));
      EXPECT_EQ(found, carved.end());
      continue;
    }
    // Files that are not whole on the volume are not checked.
    if (!file.Flag("whole")) continue;
    ASSERT_NE(found, carved.end());
    EXPECT_EQ(found->second.at("name"), CarvedName(file.Number("offset"), file.Text("extension")));
    EXPECT_EQ(found->second.at("size"), file.Text("size"));
    EXPECT_EQ(found->second.at("attributes"), "Carved-");
    EXPECT_EQ(found->second.at("state"), "intact");
    EXPECT_EQ(found->second.at("end"), "structure");
  }
}

TEST(CarveListing, BesideTheDeepListingListsEachPhotoOnceAndByNameWhereItsOldRecordSurvives) {
  // Deep-scan rows carry origin found and carved rows carry origin carved. Each photo must appear
  // through exactly one of the two.
  const CliRun run = Cli({"list", FormattedPhotos(), "--deep", "--carve"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  std::map<std::string, std::size_t> foundNames;
  std::set<std::uint64_t> carvedOffsets;
  for (const auto& row : TsvRows(run.out)) {
    if (row.at("origin") == "found") ++foundNames[row.at("name")];
    if (row.at("origin") == "carved") carvedOffsets.insert(std::stoull(row.at("offset")));
  }
  std::size_t named = 0;
  std::size_t lost = 0;
  for (const FixtureRow& photo : ReadFixtureManifest("carving-formatted")) {
    SCOPED_TRACE(photo.Text("name"));
    ASSERT_TRUE(photo.Flag("whole"));
    const bool carved = carvedOffsets.contains(photo.Number("offset"));
    // A surviving record lists the photo once by name and keeps it from being carved. A lost
    // record leaves the photo carved and unnamed.
    if (photo.Flag("record_survives")) {
      ++named;
      EXPECT_EQ(foundNames[photo.Text("name")], 1U);
      EXPECT_FALSE(carved);
    } else {
      ++lost;
      EXPECT_EQ(foundNames[photo.Text("name")], 0U);
      EXPECT_TRUE(carved);
    }
  }
  // At least two photos of each kind are required, so both branches get exercised.
  EXPECT_GE(named, 2U);
  EXPECT_GE(lost, 2U);
}

TEST(CarveRecovery, GivesBackEveryWholeFileByteIdenticalUnderItsType) {
  const fs::path out = TempDir("carve-all");
  // With --keep-folders, carved files go under _by contents, in a subfolder named by the
  // manifest's type.
  const CliRun run = Cli({"recover", CarvingVolume(), "--carve", "--all", "--keep-folders", "--out", out.string()});
  ASSERT_EQ(run.status, kExitOk) << run.err << run.out;
  std::size_t whole = 0;
  for (const FixtureRow& file : ReadFixtureManifest("carving-ntfs")) {
    SCOPED_TRACE(file.Text("name"));
    if (file.Flag("record_kept") || !file.Flag("whole")) continue;
    ++whole;
    const fs::path written =
        out / "_by contents" / file.Text("type") / CarvedName(file.Number("offset"), file.Text("extension"));
    EXPECT_EQ(ReadWholeFile(written), ExpectedFile("carving-ntfs", file.Text("name")));
  }
  EXPECT_GE(whole, 10U);
  velmora::testing::RemoveTree(out);
}

TEST(CarveWithoutVolume, FindsTheDeletedPhotosOfACardAndRecoversThem) {
  // The card holds no NTFS volume, so every row must be carved and have an empty MFT entry.
  const CliRun list = Cli({"list", CardImage(), "--carve"});
  ASSERT_EQ(list.status, kExitOk) << list.err;
  std::set<std::uint64_t> offsets;
  for (const auto& row : TsvRows(list.out)) {
    EXPECT_EQ(row.at("origin"), "carved");
    EXPECT_EQ(row.at("mft_entry"), "");  // no record
    offsets.insert(std::stoull(row.at("offset")));
  }
  const fs::path out = TempDir("carve-card");
  const CliRun recover = Cli({"recover", CardImage(), "--carve", "--match", ".jpg", "--all", "--out", out.string()});
  ASSERT_EQ(recover.status, kExitOk) << recover.err;
  std::size_t deleted = 0;
  for (const FixtureRow& photo : ReadFixtureManifest("carving", "fat32.tsv")) {
    // Only deleted photos are counted, and rows whose offset is -1 are skipped.
    if (!photo.Flag("deleted") || photo.Text("offset") == "-1") continue;
    ++deleted;
    EXPECT_TRUE(offsets.contains(photo.Number("offset"))) << photo.Text("name");
    // Without --keep-folders, each carved photo lands directly in the output folder under its
    // carved name, with the manifest's size.
    EXPECT_EQ(ReadWholeFile(out / CarvedName(photo.Number("offset"), "jpg")).size(), photo.Number("size"));
  }
  EXPECT_GE(deleted, 6U);
  velmora::testing::RemoveTree(out);
}

TEST(CarveWithoutVolume, WithoutCarveTheSourceStillHoldsNoVolume) {
  // Without --carve, the same card fails as a source holding no NTFS volume.
  const CliRun run = Cli({"list", CardImage()});
  EXPECT_EQ(run.status, kExitSourceFailed);
  EXPECT_NE(run.err.find("holds no NTFS volume"), std::string::npos) << run.err;
}

TEST(CarveOptions, BelongToListRecoverAndCat) {
  std::string error;
  // --carve is refused for partitions, while list accepts it together with --whole-volume.
  EXPECT_FALSE(ParseCommandLine({"partitions", "disk.img", "--carve"}, error));
  EXPECT_EQ(error, "--carve belongs to list, recover and cat");
  std::string none;
  EXPECT_TRUE(ParseCommandLine({"list", "disk.img", "--carve", "--whole-volume"}, none)) << none;
}

}  // namespace
}  // namespace velmora::cli

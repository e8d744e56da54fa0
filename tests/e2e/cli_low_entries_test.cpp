// Entries below 30: a deleted file whose record is MFT entry 29, where
// Windows XP and earlier put user files (tests/fixtures: ntfs-low-entries),
// and the mft_entry column that names each row's record.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "cli/cli_options.h"
#include "cli_run.h"
#include "fixture_volume.h"
#include "platform/utf8_path.h"
#include "remove_tree.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using velmora::testing::ExpectedFile;
using velmora::testing::FixtureDir;
using velmora::testing::ReadFixtureManifest;
using velmora::testing::ReadWholeFile;

// Every test here reads the same fixture image, so its path is built in one place.
std::string LowImage() { return (FixtureDir("ntfs-low-entries") / "volume.img").string(); }

// Keys the listing's rows by file name, which assumes names are unique in this fixture: a later
// row with the same name would replace the earlier one.
std::map<std::string, std::map<std::string, std::string>> RowsByName(const std::string& listing) {
  std::map<std::string, std::map<std::string, std::string>> rows;
  for (auto& row : TsvRows(listing)) rows[row.at("name")] = row;
  return rows;
}

// The manifest covers both sides: a file that is not deleted must have no row at all, and each
// deleted one must carry its own record number, its size and the intact state.
TEST(LowEntries, EveryDeletedFileIsListedUnderItsOwnRecordNumberAndNothingElse) {
  const CliRun run = Cli({"list", LowImage()});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const auto rows = RowsByName(run.out);
  std::size_t deleted = 0;
  for (const auto& file : ReadFixtureManifest("ntfs-low-entries")) {
    const auto row = rows.find(file.Text("name"));
    if (!file.Flag("deleted")) {
      EXPECT_EQ(row, rows.end()) << file.Text("name");
      continue;
    }
    ++deleted;
    ASSERT_NE(row, rows.end()) << file.Text("name");
    EXPECT_EQ(row->second.at("mft_entry"), file.Text("entry"));
    EXPECT_EQ(row->second.at("size"), file.Text("size"));
    EXPECT_EQ(row->second.at("state"), "intact");
  }
  // The formatted but never used records 16 to 23 make no rows.
  EXPECT_EQ(rows.size(), deleted);
}

// The index comes from the listing, not the manifest, so this also checks that list and recover
// number rows the same way.
TEST(LowEntries, TheFileAtEntry29IsRecoveredByItsListedIndex) {
  const auto rows = RowsByName(Cli({"list", LowImage()}).out);
  const auto& frag1 = rows.at("frag1.dat");
  ASSERT_EQ(frag1.at("mft_entry"), "29");
  const fs::path out = TempDir("low-entries");
  const CliRun run = Cli({"recover", LowImage(), "--out", out.string(), "--index", frag1.at("index")});
  ASSERT_EQ(run.status, kExitOk) << run.out << run.err;
  EXPECT_EQ(ReadWholeFile(out / "frag1.dat"), ExpectedFile("ntfs-low-entries", "29.data"));
  // Only the chosen index is written, so a sibling file from the same volume must not appear.
  EXPECT_FALSE(fs::exists(out / "frag2.dat"));
  velmora::testing::RemoveTree(out);
}

// In JSON the record number is a bare number, not the quoted text the TSV gives.
TEST(LowEntries, JsonGivesTheRecordNumberAsANumber) {
  const CliRun run = Cli({"list", LowImage(), "--format", "json", "--match", "frag1"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_NE(run.out.find("\"mft_entry\": 29"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace velmora::cli

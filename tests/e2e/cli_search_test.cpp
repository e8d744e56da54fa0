// partitions --search on the disks whose tables were lost
// (tests/devices/fixtures/lost_volumes), and list and recover on the volumes
// it finds.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "cli/cli_options.h"
#include "cli/interrupt_flag.h"
#include "cli/partition_search_command.h"
#include "cli_run.h"
#include "fixture_volume.h"
#include "remove_tree.h"
#include "search/found_row.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using velmora::testing::FixtureDir;
using velmora::testing::ReadFixtureManifest;

// Splits every line, the header included, into its tab-separated fields, so row 0 is the column
// names and rows keep their column order.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields{""};
    for (const char c : line) {
      if (c == '\t') fields.emplace_back();
      else fields.back() += c;
    }
    rows.push_back(fields);
  }
  return rows;
}

// Path of a disk image in the lost_volumes fixture folder.
std::string Image(const std::string& image) { return (FixtureDir("lost_volumes") / image).string(); }

// What `partitions --search` must print for an image: one line per volume of
// the manifest, in disk order.
std::string ExpectedSearchOutput(const std::string& image) {
  std::string expected;
  for (const auto& row : ReadFixtureManifest("lost_volumes", "volumes.tsv")) {
    if (row.Text("image") != image) continue;
    const std::string start = row.Text("start");
    // Only the first partition of a disk is left in a table, as drive 0.
    const std::string title = row.Flag("in_table") ? "NTFS Drive 0" : "Lost NTFS Drive at sector " + start;
    // Each line has six tab-separated columns: title, start sector, sector count, whether the
    // table holds it, the literal "both", and the volume label.
    expected += title + "\t" + start + "\t" + row.Text("sectors") + "\t" + (row.Flag("in_table") ? "yes" : "no") +
                "\tboth\t" + row.Text("label") + "\n";
  }
  return expected;
}

class CliSearchOnLostVolumes : public ::testing::TestWithParam<std::string> {};

TEST_P(CliSearchOnLostVolumes, SearchFindsEveryVolumeAndListAndRecoverReadEachByItsStart) {
  const std::string image = Image(GetParam());
  // The quick search and the --deep search must each print exactly the manifest's volumes.
  for (const auto& extra : {std::vector<std::string>{}, std::vector<std::string>{"--deep"}}) {
    std::vector<std::string> args{"partitions", image, "--search"};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliRun search = Cli(args);
    EXPECT_EQ(search.status, kExitOk) << search.err;
    EXPECT_EQ(search.out, ExpectedSearchOutput(GetParam())) << (extra.empty() ? "quick" : "deep");
  }

  std::map<std::string, std::multiset<std::string>> expectedFiles;  // by start: "entry path/name size"
  for (const auto& row : ReadFixtureManifest("lost_volumes", "files.tsv")) {
    // Only deleted files of this image are expected, grouped under the start sector of their
    // volume.
    if (row.Text("image") != GetParam() || !row.Flag("deleted")) continue;
    expectedFiles[row.Text("start")].insert(row.Text("entry") + " " + row.Text("path") + "/" + row.Text("name") +
                                            " " + row.Text("size"));
  }
  // Guards against an image with no deleted files, which would let the loop below pass without
  // checking anything.
  ASSERT_FALSE(expectedFiles.empty());
  for (const auto& [start, files] : expectedFiles) {
    const CliRun list = Cli({"list", image, "--start", start});
    ASSERT_EQ(list.status, kExitOk) << start << ": " << list.err;
    std::multiset<std::string> listed;
    const auto rows = Rows(list.out);
    // Starts at 1 to skip the header row.
    for (std::size_t i = 1; i < rows.size(); ++i) {
      // Every listed row must have all 13 columns before columns 0, 1, 4 and 7 are read.
      ASSERT_EQ(rows[i].size(), 13U) << list.out;
      // The listed index plus FirstScannedEntry gives the MFT entry number, so the key has the
      // same "entry path/name size" form as the manifest's.
      listed.insert(std::to_string(std::stoull(rows[i][0]) + FirstScannedEntry) + " " + rows[i][7] + "/" + rows[i][1] + " " +
                    rows[i][4]);
    }
    EXPECT_EQ(listed, files) << "volume at " << start;

    // Each volume is recovered into its own folder, named by its start sector, and removed after
    // it is checked.
    const fs::path out = TempDir("search-" + start);
    const CliRun recover = Cli({"recover", image, "--start", start, "--out", out.string(), "--all"});
    EXPECT_EQ(recover.status, kExitOk) << recover.out << recover.err;
    for (const auto& row : ReadFixtureManifest("lost_volumes", "files.tsv")) {
      if (row.Text("image") != GetParam() || row.Text("start") != start || !row.Flag("deleted")) continue;
      // Recovered files are expected directly under the output folder, by name alone, with the
      // bytes the fixture says that entry held.
      EXPECT_EQ(velmora::testing::ReadWholeFile(out / row.Text("name")),
                velmora::testing::ExpectedDiskFile("lost_volumes", GetParam(), row.Number("start"),
                                                   row.Number("entry")))
          << row.Text("name");
    }
    velmora::testing::RemoveTree(out);
  }
}

std::string ImageCaseName(const ::testing::TestParamInfo<std::string>& image) {
  // Cuts the image name at its first dot and drops underscores, so "mbr_wiped.img" names the case
  // "mbrwiped".
  std::string name = image.param.substr(0, image.param.find('.'));
  std::erase(name, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Disks, CliSearchOnLostVolumes,
                         ::testing::Values("mbr_wiped.img", "mbr_deleted_entry.img", "gpt_damaged.img"),
                         ImageCaseName);

// Without --search, partitions prints only what the table holds: three columns and no in-table,
// "both" or label columns.
TEST(CliSearch, WithoutSearchThePartitionListingStaysAsItWas) {
  const CliRun plain = Cli({"partitions", Image("mbr_deleted_entry.img")});
  EXPECT_EQ(plain.status, kExitOk);
  EXPECT_EQ(plain.out, "NTFS Drive 0\t2048\t20480\n");
}

TEST(CliSearch, SearchAndDeepBelongToPartitions) {
  // --search and --deep are refused on every other command, and --deep on partitions is refused
  // without --search.
  const std::vector<std::vector<std::string>> wrong = {
      {"partitions", "a.img", "--deep"},
      {"list", "a.img", "--search"},
      {"recover", "a.img", "--out", "d", "--all", "--search"},
      {"drives", "--search"},
  };
  for (const auto& args : wrong) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error)) << ::testing::PrintToString(args);
  }
  std::string error;
  const auto ok = ParseCommandLine({"partitions", "a.img", "--search", "--deep"}, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_TRUE(ok->search);
  EXPECT_TRUE(ok->deep);
}

TEST(CliSearch, AStoppedSearchListsWhatItFoundAndSaysSo) {
  // The abort flag is raised before the search starts, so it stops before reading anything: 0% of
  // the 64.0 MiB image.
  const std::atomic<bool> abortRequested{true};
  std::string error;
  std::ostringstream out, err;
  const auto options = ParseCommandLine({"partitions", Image("mbr_wiped.img"), "--search"}, error);
  EXPECT_EQ(RunPartitionSearch(*options, abortRequested, out, err), kExitInterrupted);
  // Nothing was found, so nothing is listed, and the interruption is told only on standard error.
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("the search stopped at 0% (0 B of 64.0 MiB); what it found so far is listed"),
            std::string::npos)
      << err.str();
}

// A handler that does nothing, so the test can recognise it as the one installed before
// InterruptFlag.
void CountSignal(int) {}

TEST(CliSearch, TheInterruptFlagCatchesOneSignalAndIsUndoneAfterwards) {
  // With CountSignal installed, a SIGINT that InterruptFlag failed to catch would reach this
  // harmless handler instead of ending the test process.
  const auto before = std::signal(SIGINT, CountSignal);
  {
    const InterruptFlag interrupt;
    EXPECT_FALSE(interrupt.Raised());
    // The signal is raised while the flag is in scope and must leave it raised.
    std::raise(SIGINT);
    EXPECT_TRUE(interrupt.Raised());
  }
  // std::signal returns the handler it replaces, which must be CountSignal again once
  // InterruptFlag is destroyed; the call also restores the handler that was there before the test.
  EXPECT_EQ(std::signal(SIGINT, before), &CountSignal);
}

}  // namespace
}  // namespace velmora::cli

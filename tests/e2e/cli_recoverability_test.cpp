// Recoverability on the command line: the volume where new files took
// clusters of deleted ones (checked by its generator with istat and blkstat),
// and the volumes of NTFS-compressed files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "cli/cli_options.h"
#include "cli_run.h"
#include "compressed_fixture.h"
#include "fixture_volume.h"
#include "platform/utf8_path.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using velmora::testing::FixtureDir;

// std::getline never yields a field after a final tab, so one empty field is added for it:
// "a\tb\t" gives "a", "b" and "". An empty line gives no fields, and empty fields between tabs
// come through unchanged.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

// The rows of a TSV listing by name, each a map from column to value.
std::map<std::string, std::map<std::string, std::string>> RowsByName(const std::string& out) {
  const auto lines = Lines(out);
  std::map<std::string, std::map<std::string, std::string>> rows;
  // With no header line there is nothing to map, so empty output gives an empty map.
  if (lines.empty()) return rows;
  const auto header = Split(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto fields = Split(lines[i]);
    std::map<std::string, std::string> row;
    // A row shorter than the header simply lacks the missing columns. Extra fields beyond the
    // header are dropped.
    for (std::size_t c = 0; c < header.size() && c < fields.size(); ++c) row[header[c]] = fields[c];
    // If there is no name column, operator[] inserts an empty name, and every such row lands on
    // the same key.
    rows[row["name"]] = row;
  }
  return rows;
}

std::string ReusedImage() { return PathToUtf8(FixtureDir("ntfs-reused") / "volume.img"); }

// With --owners, each deleted file that is not a folder must agree with the manifest on percent,
// state, owner and record number.
TEST(CliRecoverability, EveryDeletedFileMatchesTheClustersStillFree) {
  const CliRun run = Cli({"list", ReusedImage(), "--owners"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const auto rows = RowsByName(run.out);
  int checked = 0;
  for (const auto& expected : velmora::testing::ReadFixtureManifest("ntfs-reused")) {
    if (!expected.Flag("deleted") || expected.Flag("directory")) continue;
    const std::string& name = expected.Text("name");
    ASSERT_TRUE(rows.count(name)) << name;
    const auto& row = rows.at(name);
    EXPECT_EQ(row.at("recoverable"), expected.Text("recoverable")) << name;
    EXPECT_EQ(row.at("state"), expected.Text("state")) << name;
    EXPECT_EQ(row.at("overwritten_by"), expected.Text("overwritten_by")) << name;
    EXPECT_EQ(row.at("mft_entry"), expected.Text("entry")) << name;
    ++checked;
  }
  // The count guards against the loop passing because fewer files were compared than the fixture
  // holds.
  EXPECT_EQ(checked, 11);

  // Without --owners the column is absent; JSON carries the same fields.
  const CliRun plain = Cli({"list", ReusedImage()});
  // The column is absent from the header here, so the row map has no such key at all, not even an
  // empty one.
  EXPECT_EQ(RowsByName(plain.out).at("minutes.txt").count("overwritten_by"), 0U);
  const CliRun json = Cli({"list", ReusedImage(), "--format", "json", "--owners"});
  // The JSON fields are matched as one exact string, in this order, and the record number is taken
  // from the TSV row, so both formats must agree.
  EXPECT_NE(
      json.out.find("\"recoverable\": 75, \"state\": \"partial\", \"mft_entry\": " + rows.at("minutes.txt").at("mft_entry") +
                    ", \"overwritten_by\": \"Downloads/video part 1.mp4\""),
      std::string::npos)
      << json.out;
  // Left out, the states are unknown and the percent empty (null in JSON).
  const CliRun left = Cli({"list", ReusedImage(), "--no-recoverability", "--format", "json"});
  // --no-recoverability skips the check altogether, giving null for the percent rather than a
  // number.
  EXPECT_NE(left.out.find("\"recoverable\": null, \"state\": \"unknown\""), std::string::npos) << left.out;
}

// Deleted fragmented files whose clusters later files took and gave up
// again: the bitmap calls them free, yet they hold the later files' bytes.
TEST(CliRecoverability, NoFileWhoseClustersHoldOtherBytesSaysIntact) {
  const std::string image = PathToUtf8(FixtureDir("ntfs-fragmented") / "volume.img");
  const CliRun run = Cli({"list", image, "--owners"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const auto rows = RowsByName(run.out);
  const auto manifest = velmora::testing::ReadFixtureManifest("ntfs-fragmented");
  std::map<std::string, std::string> nameOfEntry;
  for (const auto& expected : manifest) nameOfEntry[expected.Text("entry")] = expected.Text("name");
  int differ = 0;
  int own = 0;
  for (const auto& expected : manifest) {
    if (!expected.Flag("deleted")) continue;
    const std::string& name = expected.Text("name");
    ASSERT_TRUE(rows.count(name)) << name;
    const auto& row = rows.at(name);
    // own_bytes marks files whose clusters no later file took.
    if (expected.Flag("own_bytes")) {
      // Nothing took them: the bitmap and the other records agree.
      EXPECT_EQ(row.at("state"), "intact") << name;
      ++own;
      continue;
    }
    ++differ;
    EXPECT_NE(row.at("state"), "intact") << name;
    EXPECT_NE(row.at("overwritten_by"), "") << name;
  }
  // Lower bounds, not exact counts, so that both kinds of file are known to be present in numbers.
  EXPECT_GT(differ, 40);
  EXPECT_GT(own, 20);
  // r1_06 (clusters 633, 634, 636) lost 633 to r2_04 and 636 to r2_05,
  // both deleted after it; the bitmap marks none of them in use.
  EXPECT_EQ(rows.at("r1_06.dat").at("state"), "partial");
  // Of its three clusters only 634 is left, so one in three gives 33.
  EXPECT_EQ(rows.at("r1_06.dat").at("recoverable"), "33");
  // Only r2_04.dat is named here, although r2_05.dat took cluster 636 as well.
  EXPECT_EQ(rows.at("r1_06.dat").at("overwritten_by"), "r2_04.dat");
  // r2_05.dat still holds its own bytes, even though the clusters it took had belonged to r1_06.
  EXPECT_EQ(rows.at("r2_05.dat").at("state"), "intact");
}

TEST(CliRecoverability, RecoverWritesEveryFileAndSaysWhatWasTaken) {
  const fs::path out = TempDir("reused");
  const CliRun run = Cli({"recover", ReusedImage(), "--out", PathToUtf8(out), "--all"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  std::map<std::string, std::vector<std::string>> lines;
  for (const std::string& line : Lines(run.out)) {
    const auto fields = Split(line);
    // Lines are keyed by the written file's own name, since without --keep-folders every file
    // lands flat in the output folder.
    if (fields.size() >= 2 && fields[0] == "written") lines[PathToUtf8(PathFromUtf8(fields[1]).filename())] = fields;
  }
  constexpr std::uint64_t kCluster = 4096;
  for (const auto& expected : velmora::testing::ReadFixtureManifest("ntfs-reused")) {
    if (!expected.Flag("deleted") || expected.Flag("directory")) continue;
    const std::string& name = expected.Text("name");
    ASSERT_TRUE(lines.count(name)) << name << "\n" << run.out;
    const auto& fields = lines.at(name);
    const std::string state = expected.Text("state");
    // For a partial file the note reads like "partly overwritten (75% recoverable)". For a file
    // with nothing left it reads "overwritten (0% recoverable)".
    const std::string note = state == "intact"
                                 ? ""
                                 : (state == "partial" ? "partly overwritten" : "overwritten") + std::string(" (") +
                                       expected.Text("recoverable") + "% recoverable)";
    // An intact file's line has no third field, which is compared as an empty note.
    EXPECT_EQ(fields.size() > 2 ? fields[2] : "", note) << name;

    // Each cluster the volume still marks free holds the file's own bytes.
    const auto written = velmora::testing::ReadWholeFile(PathFromUtf8(fields[1]));
    const auto own = velmora::testing::ExpectedFile("ntfs-reused", expected.Text("entry") + ".data");
    // A partial file is still written at its full size: taken clusters are filled in, not cut off.
    ASSERT_EQ(written.size(), own.size()) << name;
    if (state == "intact") {
      EXPECT_TRUE(written == own) << name;
      continue;
    }
    const auto clusters = expected.Numbers("clusters");
    // The taken clusters come first, so only those after them must match. With four clusters and
    // one taken, the bytes from 4096 to 8192, 8192 to 12288, and 12288 to the file's end are
    // compared.
    const std::uint64_t taken = expected.Number("allocated_now");  // the first ones, by the fixture's design
    for (std::uint64_t i = taken; i < clusters.size(); ++i) {
      const std::uint64_t from = i * kCluster;
      // The last cluster is clamped to the file's size, so a file ending partway through it is not
      // read past its end.
      const std::uint64_t to = std::min<std::uint64_t>(from + kCluster, own.size());
      EXPECT_TRUE(std::equal(own.begin() + static_cast<std::ptrdiff_t>(from),
                             own.begin() + static_cast<std::ptrdiff_t>(to),
                             written.begin() + static_cast<std::ptrdiff_t>(from)))
          << name << " cluster " << i;
    }
  }
}

// Each compressed volume is listed and fully recovered, and every deleted file must come back byte
// for byte as it was before compression.
TEST(CliRecoverability, CompressedFilesAreListedAndComeBackDecompressed) {
  for (const std::string& volume : velmora::testing::CompressedVolumes()) {
    const std::string image = PathToUtf8(velmora::testing::CompressedVolumeDir(volume) / "volume.img");
    const CliRun list = Cli({"list", image});
    ASSERT_EQ(list.status, kExitOk) << list.err;
    const auto rows = RowsByName(list.out);
    const fs::path out = TempDir("compressed-" + volume);
    const CliRun recover = Cli({"recover", image, "--out", PathToUtf8(out), "--all"});
    ASSERT_EQ(recover.status, kExitOk) << recover.err;
    int deleted = 0;
    for (const auto& expected : velmora::testing::ReadCompressedManifest(volume)) {
      if (!expected.deleted) continue;
      ++deleted;
      ASSERT_TRUE(rows.count(expected.name)) << volume << " " << expected.name;
      // The C in the attributes column marks the file as compressed.
      EXPECT_EQ(rows.at(expected.name).at("attributes"), "A-C-") << expected.name;
      EXPECT_EQ(rows.at(expected.name).at("state"), "intact") << expected.name;
      EXPECT_TRUE(velmora::testing::ReadWholeFile(out / PathFromUtf8(expected.name)) ==
                  velmora::testing::CompressedExpectedData(volume, expected.entry))
          << volume << " " << expected.name;
    }
    // The listing must hold the deleted files and nothing more.
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(deleted)) << volume;
  }
}

}  // namespace
}  // namespace velmora::cli

// list --deep and recover --deep on a volume quick-formatted over an earlier
// one (tests/fixtures: ntfs-formatted), whose manifest keeps the files that
// stood on it before the format.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "cli/cli_options.h"
#include "cli/row_output.h"
#include "cli_run.h"
#include "fixture_volume.h"
#include "platform/utf8_path.h"
#include "remove_tree.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using velmora::testing::FixtureDir;
using velmora::testing::FixtureRow;
using velmora::testing::ReadFixtureManifest;

std::string FormattedImage() { return (FixtureDir("ntfs-formatted") / "volume.img").string(); }

// Manifest rows for files from before the format, without folders. Found rows are compared against
// these.
std::vector<FixtureRow> OldFiles() {
  std::vector<FixtureRow> files;
  for (const FixtureRow& row : ReadFixtureManifest("ntfs-formatted")) {
    if (row.Text("origin") == "old" && !row.Flag("directory")) files.push_back(row);
  }
  return files;
}

// Runs list --deep once for the whole suite and shares the result. The pointer is set before the
// first test and freed after the last.
class DeepListing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    listing_ = new CliRun(Cli({"list", FormattedImage(), "--deep"}));
  }
  static void TearDownTestSuite() {
    delete listing_;
    listing_ = nullptr;
  }
  static CliRun* listing_;
};
CliRun* DeepListing::listing_ = nullptr;

TEST_F(DeepListing, ListsTheFilesFromBeforeTheFormatWithTheirNamesAndFolders) {
  ASSERT_EQ(listing_->status, kExitOk) << listing_->err;
  std::map<std::uint64_t, std::map<std::string, std::string>> byOffset;
  // Found rows keyed by their offset, which the manifest records as record_offset.
  for (const auto& row : TsvRows(listing_->out)) {
    if (row.at("origin") == "found") byOffset[std::stoull(row.at("offset"))] = row;
  }
  std::size_t listed = 0;
  const std::vector<FixtureRow> files = OldFiles();
  for (const FixtureRow& file : files) {
    const auto found = byOffset.find(file.Number("record_offset"));
    // A missing found row is allowed only where the file's record did not survive the format.
    if (found == byOffset.end()) {
      EXPECT_FALSE(file.Flag("record_survives")) << file.Text("path") << "/" << file.Text("name");
      continue;
    }
    ++listed;
    EXPECT_EQ(found->second.at("name"), file.Text("name"));
    EXPECT_EQ(found->second.at("path"), file.Text("path"));
    EXPECT_EQ(found->second.at("size"), file.Text("size"));
    // The number the found record carries as its own, as istat gives it.
    EXPECT_EQ(found->second.at("mft_entry"), file.Text("entry"));
    // Whether the new file system took the file's clusters.
    EXPECT_EQ(found->second.at("state"), file.Text("state")) << file.Text("path") << "/" << file.Text("name");
  }
  // At least 95% of old files must be listed. With 2400 files, 2400 * 95 = 228000 needs listed *
  // 100 of at least that, so 2280.
  EXPECT_GE(listed * 100, files.size() * 95) << listed << " of " << files.size();
  // Nothing but the old files is found: no folder, no copy of a new file.
  EXPECT_EQ(byOffset.size(), listed);
}

TEST_F(DeepListing, MftRowsComeFirstAndFoundRowsHaveIndexesOfTheirOwn) {
  const auto rows = TsvRows(listing_->out);
  const CliRun plain = Cli({"list", FormattedImage()});
  const auto mftRows = TsvRows(plain.out);
  // The plain list must be shorter, since deep adds found rows after the MFT rows.
  ASSERT_LT(mftRows.size(), rows.size());
  std::set<std::string> indexes;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The leading rows must be the plain list's, with the same index and no offset. Every later
    // row is a found row, and no index repeats anywhere.
    const bool fromMft = i < mftRows.size();
    EXPECT_EQ(rows[i].at("origin"), fromMft ? "mft" : "found") << i;
    if (fromMft) {
      EXPECT_EQ(rows[i].at("offset"), "");
      EXPECT_EQ(rows[i].at("index"), mftRows[i].at("index"));
    }
    EXPECT_TRUE(indexes.insert(rows[i].at("index")).second) << "index " << rows[i].at("index") << " twice";
  }
}

TEST_F(DeepListing, RecoverWritesTheOldFilesWhoseClustersAreStillFree) {
  const fs::path out = TempDir("deep-formatted");
  const CliRun run = Cli({"recover", FormattedImage(), "--deep", "--all", "--out", out.string()});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  // One line per listed row, in list order.
  const auto rows = TsvRows(listing_->out);
  const auto lines = Lines(run.out);
  // One output line per listed row in list order, plus one more line after them.
  ASSERT_EQ(lines.size(), rows.size() + 1);
  std::map<std::uint64_t, fs::path> written;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].at("origin") != "found") continue;
    // A found row's line starts with written and a tab. Its path runs from character 8 to the next
    // tab, or to the line's end when there is no tab, since the npos length then takes the rest.
    ASSERT_EQ(lines[i].rfind("written\t", 0), 0U) << lines[i];
    // A reused file's line carries a note after its path.
    const std::string path = lines[i].substr(8, lines[i].find('\t', 8) - 8);
    written[std::stoull(rows[i].at("offset"))] = PathFromUtf8(path);
  }
  std::size_t compared = 0;
  for (const FixtureRow& file : OldFiles()) {
    const auto at = written.find(file.Number("record_offset"));
    // Only files whose clusters were not reused are compared byte for byte with the manifest's
    // data file for their entry.
    if (at == written.end() || file.Number("clusters_reused") != 0) continue;
    ++compared;
    EXPECT_EQ(velmora::testing::ReadWholeFile(at->second),
              velmora::testing::ExpectedFile("ntfs-formatted", file.Text("entry") + ".data"))
        << file.Text("path") << "/" << file.Text("name");
  }
  EXPECT_GT(compared, 2300U);
  velmora::testing::RemoveTree(out);
}

// A found row carries all four of its record's times, and, with the folders
// kept, goes into the folder path that the list shows.
TEST_F(DeepListing, FoundRowsHaveTheirDataTimesAndKeepTheirListedFolders) {
  std::size_t found = 0;
  for (const auto& row : TsvRows(listing_->out)) {
    if (row.at("origin") != "found") continue;
    ++found;
    // An NTFS time of zero shows as 1601-01-01, so found rows must carry real modified and
    // accessed times.
    EXPECT_NE(row.at("data_modified").rfind("1601-01-01", 0), 0U) << row.at("name") << " " << row.at("data_modified");
    EXPECT_NE(row.at("accessed").rfind("1601-01-01", 0), 0U) << row.at("name") << " " << row.at("accessed");
  }
  ASSERT_GT(found, 0U);

  const fs::path out = TempDir("deep-keep-folders");
  const CliRun run = Cli({"recover", FormattedImage(), "--deep", "--all", "--keep-folders", "--out", out.string()});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const auto rows = TsvRows(listing_->out);
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), rows.size() + 1);
  std::size_t inFolders = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].at("origin") != "found") continue;
    const std::string written = lines[i].substr(8, lines[i].find('\t', 8) - 8);
    const fs::path relative = PathFromUtf8(written).lexically_relative(out);
    const std::string listed = rows[i].at("path");
    // A listed path starting with ? marks a folder that could not be traced, and such files must
    // go under _unknown folder.
    const bool broken = listed.rfind("?", 0) == 0;
    if (broken) {
      EXPECT_EQ(PathToUtf8(*relative.begin()), "_unknown folder") << written;
      continue;
    }
    // Otherwise the written file's folder, relative to the output folder, must equal the listed
    // path.
    EXPECT_EQ(relative.parent_path().generic_string(), listed) << written;
    inFolders += listed.empty() ? 0 : 1;
  }
  // More than 1000 found files must land in a listed folder rather than the output root.
  EXPECT_GT(inFolders, 1000U);
  velmora::testing::RemoveTree(out);
}

TEST_F(DeepListing, AFoundRowIsRecoveredByItsIndexOnlyWithDeep) {
  std::map<std::string, std::string> found;
  for (const auto& row : TsvRows(listing_->out)) {
    // Keeps the last found row that is intact and not empty.
    if (row.at("origin") == "found" && row.at("size") != "0" && row.at("state") == "intact") found = row;
  }
  ASSERT_FALSE(found.empty());
  const fs::path out = TempDir("deep-index");
  // Without --deep, the index matches no listed row, so recover reports it as failed. With --deep,
  // the same index writes the file under its name in the output folder.
  const CliRun without = Cli({"recover", FormattedImage(), "--index", found.at("index"), "--out", out.string()});
  EXPECT_EQ(without.status, kExitSomeFailed);
  EXPECT_EQ(Lines(without.out).front(), "failed\t" + found.at("index") + "\tno listed deleted file has this index");
  const CliRun with = Cli({"recover", FormattedImage(), "--deep", "--index", found.at("index"), "--out", out.string()});
  EXPECT_EQ(with.status, kExitOk) << with.err;
  EXPECT_EQ(Lines(with.out).front(), "written\t" + RowOutput::TsvField(PathToUtf8(out / PathFromUtf8(found.at("name")))));
  velmora::testing::RemoveTree(out);
}

// On volumes that were never formatted over, every record found outside the
// MFT is one it holds (its copy in $MFTMirr, say): --deep adds nothing, even
// where the MFT's first records and with them $Bitmap are gone.
TEST(DeepListingWithoutAnEarlierVolume, AddsNoRowTwice) {
  // On these volumes a deep list of the whole volume must give the plain rows exactly, in the same
  // order, all from the MFT.
  for (const std::string volume : {"ntfs-1k", "ntfs-4k", "ntfs-mft-zeroed", "ntfs-extension-records"}) {
    const std::string image = (FixtureDir(volume) / "volume.img").string();
    const CliRun plain = Cli({"list", image});
    const CliRun deep = Cli({"list", image, "--deep", "--whole-volume"});
    EXPECT_EQ(deep.status, kExitOk) << volume << deep.err;
    const auto plainRows = TsvRows(plain.out);
    const auto deepRows = TsvRows(deep.out);
    ASSERT_EQ(deepRows.size(), plainRows.size()) << volume;
    for (std::size_t i = 0; i < deepRows.size(); ++i) {
      EXPECT_EQ(deepRows[i].at("origin"), "mft") << volume;
      EXPECT_EQ(deepRows[i].at("name"), plainRows[i].at("name")) << volume;
    }
  }
  // Without --whole-volume, the zeroed-MFT volume still lists, but warns that the cluster bitmap
  // cannot be read.
  const CliRun zeroed = Cli({"list", (FixtureDir("ntfs-mft-zeroed") / "volume.img").string(), "--deep"});
  EXPECT_EQ(zeroed.status, kExitOk);
  EXPECT_NE(zeroed.err.find("cluster bitmap cannot be read"), std::string::npos) << zeroed.err;
}

TEST(DeepListingOptions, WholeVolumeGoesWithDeep) {
  std::string error;
  // Each of these command lines must be refused: --whole-volume without --deep, and the deep
  // options given to partitions and to drives. Recover accepts both options together.
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {"list", "a.img", "--whole-volume"},
           {"partitions", "a.img", "--search", "--deep", "--whole-volume"},
           {"drives", "--deep"},
       }) {
    EXPECT_FALSE(ParseCommandLine(wrong, error)) << ::testing::PrintToString(wrong);
  }
  error.clear();
  const auto ok = ParseCommandLine({"recover", "a.img", "--deep", "--whole-volume", "--all", "--out", "d"}, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_TRUE(ok->deep && ok->wholeVolume);
}

// A row found by its contents says so where a deep listing names the origin,
// with where the file begins.
TEST(DeepListingOptions, ACarvedRowShowsItsOriginAndWhereItBegins) {
  // A carved row with two extents. Its offset column must show the first extent's start, 12582912,
  // in both TSV and JSON.
  RowStore store;
  FoundRow carved;
  carved.fileName = "carved-0012582912.jpg";
  carved.entryNumber = 900;
  carved.address = RowAddress::Carved({{12582912, 4096}, {13000000, 100}});
  store.Add(carved);
  for (const OutputFormat format : {OutputFormat::kTsv, OutputFormat::kJson}) {
    std::ostringstream out;
    RowOutput output(out, format, true);
    output.Begin();
    output.Row(store, store[0]);
    output.End();
    if (format == OutputFormat::kTsv) {
      const auto row = TsvRows(out.str()).at(0);
      EXPECT_EQ(row.at("origin"), "carved");
      EXPECT_EQ(row.at("offset"), "12582912");
    } else {
      EXPECT_NE(out.str().find(R"("origin": "carved", "offset": 12582912})"), std::string::npos) << out.str();
    }
  }
}

}  // namespace
}  // namespace velmora::cli

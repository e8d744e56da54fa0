// An image that ends before some deleted files' data: the listing says which
// files reach past its end and is not complete, and recovery says why such a
// file is partial or cannot be written.
#include <algorithm>
#include <fstream>

#include "cli/row_output.h"
#include "cli_run.h"
#include "mounted_volume.h"
#include "platform/utf8_path.h"
#include "remove_tree.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using velmora::testing::ExpectedData;

TEST_P(CliOnFixture, AnImageEndingBeforeFilesDataSaysSoInTheListingAndInRecovery) {
  const auto manifest = velmora::testing::ReadManifest(GetParam());
  // Two clusters, the second beyond the cut; photo1.jpg lies after it, random.bin before.
  const auto& cutInside = velmora::testing::ManifestCase(manifest, "dos_long_first");
  auto image = velmora::testing::ReadWholeFile(Image());
  std::uint64_t cut = 0;
  std::uint64_t clustersHeld = 0;
  {
    velmora::testing::MountedVolume volume(image);
    ASSERT_EQ(volume.mountCode, ERROR_SUCCESS);
    StreamPlacement placement;
    ASSERT_EQ(volume.drive.EntryDataPlacement(cutInside.entry, placement), ERROR_SUCCESS);
    ASSERT_FALSE(placement.resident);
    clustersHeld = placement.runs.Runs().front().lcn + 1;
    cut = clustersHeld * volume.drive.ClusterSize();
  }
  image.resize(static_cast<std::size_t>(cut));
  const fs::path dir = TempDir("image-end-" + GetParam());
  fs::create_directories(dir);
  const std::string cutImage = (dir / "cut.img").string();
  std::ofstream(cutImage, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

  const CliRun list = Cli({"list", cutImage});
  EXPECT_EQ(list.status, kExitSomeFailed);
  EXPECT_NE(list.err.find("The source ends before the volume: it holds " + std::to_string(clustersHeld) + " of"),
            std::string::npos)
      << list.err;
  EXPECT_NE(list.err.find(" files reach beyond the end of the image"), std::string::npos) << list.err;
  const CliRun json = Cli({"list", cutImage, "--format", "json"});
  EXPECT_NE(json.err.find("\"volume_beyond_source\": true"), std::string::npos) << json.err;
  EXPECT_NE(json.err.find("\"complete\": false"), std::string::npos) << json.err;

  const struct {
    const char* name;
    const char* state;
    const char* recoverable;
    const char* outcome;  // the recover line's first field
    std::string reason;   // its last, for a partial or failed file
    std::size_t kept;     // bytes of the file that the image holds
  } cases[] = {
      {"nonresident", "intact", "100", "written", "", 40000},
      {"dos_long_first", "partly_beyond_end", "50", "partial", "904 bytes lie beyond the end of the image (zeros written)",
       4096},
      {"trip_photo1", "beyond_end", "0", "failed",
       "cannot read or write the data: the image ends before the file's data", 0},
  };
  const auto rows = TsvRows(list.out);
  for (const auto& c : cases) {
    const auto& file = velmora::testing::ManifestCase(manifest, c.name);
    const std::string entry = std::to_string(file.entry);
    const auto row = std::ranges::find_if(rows, [&](const auto& r) { return r.at("mft_entry") == entry; });
    ASSERT_NE(row, rows.end()) << c.name;
    const std::string index = row->at("index");
    EXPECT_EQ(row->at("state"), c.state) << c.name;
    EXPECT_EQ(row->at("recoverable"), c.recoverable) << c.name;

    const CliRun recovered = Cli({"recover", cutImage, "--out", (dir / "out").string(), "--index", index});
    // The listing behind it is not whole: every recover run ends so.
    EXPECT_EQ(recovered.status, kExitSomeFailed) << c.name;
    const std::string line = Lines(recovered.out).front();
    EXPECT_TRUE(line.starts_with(std::string(c.outcome) + "\t")) << line;
    if (!c.reason.empty()) {
      EXPECT_TRUE(line.ends_with("\t" + c.reason)) << line;
    }
    const fs::path written = dir / "out" / PathFromUtf8(file.name);
    if (c.kept == 0) {
      EXPECT_FALSE(fs::exists(written)) << c.name;
      continue;
    }
    auto expected = ExpectedData(GetParam(), file.entry);
    std::fill(expected.begin() + static_cast<std::ptrdiff_t>(std::min(c.kept, expected.size())), expected.end(),
              std::byte{0});
    EXPECT_EQ(velmora::testing::ReadWholeFile(written), expected) << c.name;
  }
  velmora::testing::RemoveTree(dir);
}

}  // namespace
}  // namespace velmora::cli

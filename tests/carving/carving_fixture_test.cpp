// The content search over the images of tests/fixtures/carving.tar.xz: every
// sample file of every format given back where it was laid, whole and with
// its end found the way the manifest says; the false headers give nothing;
// the broken JPEGs joined or given as their first piece; the deleted photos
// of a FAT32 card are found without any file system.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "carving_feed.h"
#include "fixture_volume.h"
#include "platform/file_device.h"
#include "search/carving/jpeg_joiner.h"

namespace velmora::carving {
namespace {

using velmora::testing::FixtureDir;
using velmora::testing::ReadFixtureManifest;

std::string PiecesText(const CarvedFile& file) {
  std::string text;
  for (const Extent& piece : file.pieces) {
    if (!text.empty()) text += ",";
    text += std::to_string(piece.offset) + "+" + std::to_string(piece.length);
  }
  return text;
}

std::unique_ptr<FileDevice> OpenImage(const std::string& image) {
  std::unique_ptr<FileDevice> device;
  EXPECT_EQ(FileDevice::Open((FixtureDir("carving") / image).string(), device), ERROR_SUCCESS);
  return device;
}

// The search and the joining step after it.
std::map<std::uint64_t, CarvedFile> CarveImage(const std::string& image, std::uint32_t alignment,
                                               std::size_t chunk) {
  const auto device = OpenImage(image);
  ResultCode result = ERROR_SUCCESS;
  auto found = CarveDevice(*device, {alignment, chunk, {}}, result);
  JoinBrokenJpegs(*device, found, {alignment, 8 * kMiB, {}});
  std::map<std::uint64_t, CarvedFile> byStart;
  for (CarvedFile& file : found) {
    byStart.emplace(file.start, std::move(file));
  }
  EXPECT_EQ(result, ERROR_SUCCESS);
  return byStart;
}

// Whole chunks and chunks that end inside headers alike.
class CarvingRawImage : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CarvingRawImage, GivesBackEachFileAsLaid) {
  const auto found = CarveImage("raw.img", 512, GetParam());
  std::size_t expected_files = 0;
  for (const auto& row : ReadFixtureManifest("carving", "raw.tsv")) {
    SCOPED_TRACE(row.Text("name"));
    const auto it = found.find(row.Number("offset"));
    if (row.Text("type").empty()) {
      EXPECT_EQ(it, found.end()) << "a false header was taken for a file";
      continue;
    }
    ++expected_files;
    ASSERT_NE(it, found.end());
    EXPECT_EQ(it->second.kind.type, row.Text("type"));
    EXPECT_EQ(it->second.length, row.Number("length"));
    EXPECT_STREQ(CarvedEndName(it->second.end), row.Text("end").c_str());
    EXPECT_EQ(PiecesText(it->second), row.Text("pieces"));
  }
  EXPECT_EQ(found.size(), expected_files);
}

INSTANTIATE_TEST_SUITE_P(Chunks, CarvingRawImage, ::testing::Values(std::size_t{1} << 20, std::size_t{12345}));

// A JPEG that the search took for broken (a long run without FF, a gap at
// the right place) but that decodes to its end in one piece comes back whole;
// other kinds of file are left as they are.
TEST(JpegJoiner, GivesBackAWholeFileInOnePiece) {
  const auto device = OpenImage("raw.img");
  const auto rows = ReadFixtureManifest("carving", "raw.tsv");
  const auto& jpeg = velmora::testing::FindFixtureRow(rows, "name", "jpeg_baseline");
  const CarvedFile piece{{"JPEG", "jpg"}, jpeg.Number("offset"), 4096, CarvedEnd::kCut, {{jpeg.Number("offset"), 4096}}};
  const CarvedFile whole = JoinJpeg(*device, piece, {512, 8 * kMiB, {}});
  EXPECT_EQ(whole.end, CarvedEnd::kStructure);
  EXPECT_EQ(PiecesText(whole), jpeg.Text("pieces"));

  const auto& png = velmora::testing::FindFixtureRow(rows, "name", "png_cut_by_end");
  const CarvedFile cut{{"PNG", "png"}, png.Number("offset"), 512, CarvedEnd::kCut, {{png.Number("offset"), 512}}};
  EXPECT_EQ(PiecesText(JoinJpeg(*device, cut, {512, 8 * kMiB, {}})), PiecesText(cut));
}

// Only where the second piece may lie (the free clusters of a volume) is it
// looked for: with its place ruled out, the first piece stays alone.
TEST(JpegJoiner, LooksForTheSecondPieceWhereTheCallerAllows) {
  const auto device = OpenImage("raw.img");
  const auto rows = ReadFixtureManifest("carving", "raw.tsv");
  const auto& jpeg = velmora::testing::FindFixtureRow(rows, "name", "jpeg_two_pieces");
  const CarvedFile piece{{"JPEG", "jpg"}, jpeg.Number("offset"), 16384, CarvedEnd::kFirstPiece,
                         {{jpeg.Number("offset"), 16384}}};
  const CarvedFile alone = JoinJpeg(*device, piece, {512, 8 * kMiB, [](std::uint64_t) { return false; }});
  EXPECT_EQ(alone.end, CarvedEnd::kFirstPiece);
  EXPECT_EQ(PiecesText(alone), PiecesText(piece));
}

TEST(CarvingFat32Image, FindsTheDeletedPhotos) {
  const auto found = CarveImage("fat32.img", 512, 1 << 20);
  std::size_t whole = 0;
  for (const auto& row : ReadFixtureManifest("carving", "fat32.tsv")) {
    SCOPED_TRACE(row.Text("name"));
    if (!row.Flag("deleted") || row.Text("offset") == "-1") continue;
    ++whole;
    const auto it = found.find(row.Number("offset"));
    ASSERT_NE(it, found.end());
    EXPECT_EQ(it->second.kind.extension, "jpg");
    EXPECT_EQ(it->second.length, row.Number("size"));
    EXPECT_EQ(it->second.end, CarvedEnd::kStructure);
  }
  EXPECT_GE(whole, 6U);
}

}  // namespace
}  // namespace velmora::carving

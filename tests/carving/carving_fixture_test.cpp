// The content search over the images of tests/fixtures/carving.tar.xz: every
// sample file of every format given back where it was laid, whole and with
// its end found the way the manifest says; the false headers give nothing;
// the deleted photos of a FAT32 card are found without any file system.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "carving_feed.h"
#include "fixture_volume.h"
#include "platform/file_device.h"

namespace velmora::carving {
namespace {

using velmora::testing::FixtureDir;
using velmora::testing::ReadFixtureManifest;

const char* EndName(CarvedEnd end) {
  switch (end) {
    case CarvedEnd::kStructure: return "structure";
    case CarvedEnd::kBoundedSize: return "bounded";
    case CarvedEnd::kCut: return "cut";
    case CarvedEnd::kJoined: return "joined";
    case CarvedEnd::kFirstPiece: return "first-piece";
  }
  return "?";
}

std::string PiecesText(const CarvedFile& file) {
  std::string text;
  for (const Extent& piece : file.pieces) {
    if (!text.empty()) text += ",";
    text += std::to_string(piece.offset) + "+" + std::to_string(piece.length);
  }
  return text;
}

std::map<std::uint64_t, CarvedFile> CarveImage(const std::string& image, std::uint32_t alignment,
                                               std::size_t chunk) {
  std::unique_ptr<FileDevice> device;
  EXPECT_EQ(FileDevice::Open((FixtureDir("carving") / image).string(), device), ERROR_SUCCESS);
  ResultCode result = ERROR_SUCCESS;
  std::map<std::uint64_t, CarvedFile> byStart;
  for (CarvedFile& file : CarveDevice(*device, {alignment, chunk, {}}, result)) {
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
    // Broken JPEGs are tested with their joining step.
    if (row.Text("end") == "joined" || row.Text("end") == "first-piece") {
      ++expected_files;
      continue;
    }
    ++expected_files;
    ASSERT_NE(it, found.end());
    EXPECT_EQ(it->second.kind.type, row.Text("type"));
    EXPECT_EQ(it->second.length, row.Number("length"));
    EXPECT_STREQ(EndName(it->second.end), row.Text("end").c_str());
    EXPECT_EQ(PiecesText(it->second), row.Text("pieces"));
  }
  EXPECT_EQ(found.size(), expected_files);
}

INSTANTIATE_TEST_SUITE_P(Chunks, CarvingRawImage, ::testing::Values(std::size_t{1} << 20, std::size_t{12345}));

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

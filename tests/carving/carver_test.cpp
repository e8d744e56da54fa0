// The engine over crafted areas: files found whole at aligned positions
// whatever the chunking, false starts rejected, files cut by gaps and the
// area's end, and headers inside files.
#include <gtest/gtest.h>

#include <algorithm>

#include "carving_feed.h"
#include "crafted_files.h"
#include "platform/memory_device.h"
#include "search/carving/carver.h"

namespace velmora::carving {
namespace {

using testing::CraftedArea;
using testing::CraftedJpeg;
using testing::CraftedPng;

struct Expected {
  std::string_view type;
  std::uint64_t start;
  std::uint64_t length;
  CarvedEnd end;
};

std::vector<CarvedFile> Carve(CraftedArea& area, std::uint32_t alignment, std::size_t chunk = 1 << 20,
                              std::vector<CarveRun> runs = {}) {
  MemoryDevice device(area.BytesOf());
  ResultCode result = ERROR_SUCCESS;
  auto found = CarveDevice(device, {alignment, chunk, std::move(runs)}, result);
  EXPECT_EQ(result, ERROR_SUCCESS);
  return found;
}

void ExpectFound(const std::vector<CarvedFile>& found, const std::vector<Expected>& expected) {
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(found[i].kind.type, expected[i].type);
    EXPECT_EQ(found[i].start, expected[i].start);
    EXPECT_EQ(found[i].length, expected[i].length);
    EXPECT_EQ(found[i].end, expected[i].end);
    ASSERT_EQ(found[i].pieces.size(), 1U);
    EXPECT_EQ(found[i].pieces[0], (Extent{expected[i].start, expected[i].length}));
  }
}

struct Chunking {
  std::uint32_t alignment;
  std::size_t chunk;
};

class CarverChunking : public ::testing::TestWithParam<Chunking> {};

// The same files found whole whether a chunk holds the whole area or ends
// inside headers (odd small chunks make every header straddle some ends).
TEST_P(CarverChunking, FindsEachFileWhole) {
  CraftedArea area(1 << 20);
  const auto jpeg = CraftedJpeg(30000, 1);
  const auto png = CraftedPng(50000, 2);
  const auto small = CraftedJpeg(700, 3);
  area.Put(4096, jpeg);
  area.Put(65536, png);
  area.Put(300544, small);   // a multiple of 512, not of 4096
  area.Put(1048576 - 8192, png);
  const auto found = Carve(area, GetParam().alignment, GetParam().chunk);
  std::vector<Expected> expected{{"JPEG", 4096, jpeg.size(), CarvedEnd::kStructure},
                                 {"PNG", 65536, png.size(), CarvedEnd::kStructure}};
  if (GetParam().alignment == 512) expected.push_back({"JPEG", 300544, small.size(), CarvedEnd::kStructure});
  expected.push_back({"PNG", 1048576 - 8192, 8192, CarvedEnd::kCut});
  ExpectFound(found, expected);
}

INSTANTIATE_TEST_SUITE_P(Chunks, CarverChunking,
                         ::testing::Values(Chunking{512, 1 << 20}, Chunking{4096, 1 << 20}, Chunking{512, 4096},
                                           Chunking{512, 100}, Chunking{4096, 4099}));

// Headers whose bytes after the signature are no such file give nothing.
TEST(Carver, RejectsFalseStarts) {
  using testing::Append;
  const std::vector<std::vector<int>> false_starts{
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'X', 'X', 'X', 'X'},   // APP0 that is not JFIF
      {0xFF, 0xD8, 0xFF, 0x00, 0x00, 0x10},                       // no segment marker
      {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x01},                       // a length shorter than itself
      {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0, 0, 0x12},           // the next marker missing
      {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0, 0, 0xFF, 0xC4, 0, 2, 0x33},   // broken before any scan
      {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 12, 'I', 'H', 'D', 'R'},   // IHDR of a wrong length
  };
  for (const auto& bytes : false_starts) {
    CraftedArea area(64 * 1024);
    testing::Bytes start;
    for (int b : bytes) start.push_back(static_cast<std::byte>(b));
    area.Put(8192, start);
    EXPECT_TRUE(Carve(area, 512).empty()) << "false start " << &bytes - false_starts.data();
  }
}

// A gap in the area cuts the file it falls in; the next run starts afresh.
TEST(Carver, GapCutsTheFileItFallsIn) {
  CraftedArea area(512 * 1024);
  const auto png = CraftedPng(100000, 4);
  const auto jpeg = CraftedJpeg(20000, 5);
  area.Put(8192, png);
  area.Put(262144, jpeg);
  const auto found = Carve(area, 4096, 1 << 20, {{0, 65536}, {131072, 393216}});
  ExpectFound(found, {{"PNG", 8192, 65536 - 8192, CarvedEnd::kCut},
                      {"JPEG", 262144, jpeg.size(), CarvedEnd::kStructure}});
}

// A whole JPEG at an aligned position inside a JPEG's structure is its EXIF
// thumbnail, part of it. Whole files inside any other file closed by its
// structure are files of their own as well: a file in pieces gives a length
// that runs over the files after its first piece (here twelve pictures, more
// than are followed at once, inside what a PNG's chunk claims).
TEST(Carver, FilesInsideAnotherAreItsOwnOnlyWhereItEmbedsThem) {
  const auto thumbnail = CraftedJpeg(3000, 6);
  CraftedArea area(512 * 1024);
  // The thumbnail inside APP1 lands at 4096 + 512: APP1's data starts at 26.
  testing::Bytes app1(512 - 26 + thumbnail.size(), std::byte{0});
  std::copy(thumbnail.begin(), thumbnail.end(), app1.end() - static_cast<std::ptrdiff_t>(thumbnail.size()));
  const auto jpeg = CraftedJpeg(40000, 7, app1);
  testing::Bytes pictures;
  for (int i = 0; i < 12; ++i) {
    pictures.insert(pictures.end(), thumbnail.begin(), thumbnail.end());
    pictures.resize((i + 1) * 4096, std::byte{0});
  }
  const auto png = CraftedPng(30000, 8, pictures, 1024);
  area.Put(4096, jpeg);
  area.Put(65536, png);
  std::vector<Expected> expected{{"JPEG", 4096, jpeg.size(), CarvedEnd::kStructure},
                                 {"PNG", 65536, png.size(), CarvedEnd::kStructure}};
  for (std::size_t at = 0; at + thumbnail.size() <= png.size(); ++at) {
    if ((65536 + at) % 512 == 0 && std::equal(thumbnail.begin(), thumbnail.end(), png.begin() + static_cast<std::ptrdiff_t>(at))) {
      expected.push_back({"JPEG", 65536 + at, thumbnail.size(), CarvedEnd::kStructure});
    }
  }
  ASSERT_EQ(expected.size(), 14U);
  ExpectFound(Carve(area, 512), expected);
}

// A JPEG whose data runs into another file at an aligned position breaks off
// there: its first piece ends where the other file starts, which is found.
TEST(Carver, BrokenFileEndsAtTheFileInsideIt) {
  const auto jpeg = CraftedJpeg(60000, 9);
  const auto png = CraftedPng(5000, 10);
  CraftedArea area(256 * 1024);
  area.Put(4096, jpeg);
  area.Put(4096 + 16384, png);
  ExpectFound(Carve(area, 4096), {{"JPEG", 4096, 16384, CarvedEnd::kFirstPiece},
                                  {"PNG", 4096 + 16384, png.size(), CarvedEnd::kStructure}});
}

}  // namespace
}  // namespace velmora::carving

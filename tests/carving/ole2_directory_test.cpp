// OLE2 files whose directory sectors lie ahead of or behind the bytes the
// search has passed: the kind comes from the root's streams it could read,
// and the file's end from the FAT either way.
#include <gtest/gtest.h>

#include "carving_feed.h"
#include "crafted_files.h"
#include "platform/byte_reader.h"
#include "platform/memory_device.h"

namespace velmora::carving {
namespace {

using testing::Bytes;
using testing::CraftedArea;

constexpr std::size_t kSector = 512;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kNone = 0xFFFFFFFF;

void PutU16(Bytes& out, std::size_t at, std::uint16_t value) { WriteU16(out, at, value); }
void PutU32(Bytes& out, std::size_t at, std::uint32_t value) {
  WriteU16(out, at, static_cast<std::uint16_t>(value & 0xFFFF));
  WriteU16(out, at + 2, static_cast<std::uint16_t>(value >> 16));
}

struct DirectoryEntry {
  std::string name;
  std::uint8_t type;   // 5 root, 1 storage, 2 stream
  std::uint32_t left = kNone;
  std::uint32_t right = kNone;
  std::uint32_t child = kNone;
};

// A version 3 compound file: header, then `sectors` sectors. `fat` is the
// FAT sector's content (the FAT lies in sector `fatAt`), `directory` the
// directory sectors in chain order, placed at `directoryAt`.
Bytes CraftedOle2(std::size_t sectors, std::uint32_t fatAt, const std::vector<std::uint32_t>& fat,
                  const std::vector<std::uint32_t>& directoryAt, const std::vector<DirectoryEntry>& entries) {
  Bytes out((sectors + 1) * kSector, std::byte{0});
  const std::array<int, 8> magic{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  for (std::size_t i = 0; i < magic.size(); ++i) out[i] = static_cast<std::byte>(magic[i]);
  PutU16(out, 24, 0x3E);
  PutU16(out, 26, 3);
  PutU16(out, 28, 0xFFFE);
  PutU16(out, 30, 9);
  PutU16(out, 32, 6);
  PutU32(out, 44, 1);                   // FAT sectors
  PutU32(out, 48, directoryAt.front());
  PutU32(out, 56, 4096);
  PutU32(out, 60, kEndOfChain);         // no mini FAT
  PutU32(out, 68, kEndOfChain);         // no DIFAT sectors
  for (std::size_t i = 0; i < 109; ++i) PutU32(out, 76 + 4 * i, i == 0 ? fatAt : kFree);
  const std::size_t fatBytes = (fatAt + 1) * kSector;
  for (std::size_t i = 0; i < kSector / 4; ++i) PutU32(out, fatBytes + 4 * i, i < fat.size() ? fat[i] : kFree);
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const std::size_t at = (directoryAt[e / 4] + 1) * kSector + (e % 4) * 128;
    for (std::size_t c = 0; c < entries[e].name.size(); ++c) PutU16(out, at + 2 * c, entries[e].name[c]);
    PutU16(out, at + 64, static_cast<std::uint16_t>(2 * (entries[e].name.size() + 1)));
    out[at + 66] = static_cast<std::byte>(entries[e].type);
    PutU32(out, at + 68, entries[e].left);
    PutU32(out, at + 72, entries[e].right);
    PutU32(out, at + 76, entries[e].child);
  }
  return out;
}

struct DirectoryCase {
  const char* what;
  Bytes file;
  std::string_view type;
};

std::vector<DirectoryCase> Cases() {
  // Five directory entries: the root, three streams, and the one that names
  // the kind in the second directory sector.
  const auto entries = [](const std::string& fifth) {
    return std::vector<DirectoryEntry>{{"Root Entry", 5, kNone, kNone, 1},
                                       {"CompObj", 2, kNone, 2},
                                       {"\x05SummaryInformation", 2, kNone, 3},
                                       {"Data", 2, kNone, 4},
                                       {fifth, 2}};
  };
  return {
      // FAT in sector 0, directory in sectors 1 and 3, data in 2: all ahead.
      {"directory ahead, in two sectors", CraftedOle2(4, 0, {kFatSector, 3, kEndOfChain, kEndOfChain}, {1, 3},
                                                      entries("WordDocument")),
       "DOC"},
      {"message streams", CraftedOle2(4, 0, {kFatSector, 3, kEndOfChain, kEndOfChain}, {1, 3},
                                      entries("__substg1.0_0037001F")),
       "MSG"},
      // The directory's second sector (0) lies behind its first (2): the
      // stream named there is missed, and the file keeps the plain kind.
      {"directory's second sector behind", CraftedOle2(4, 1, {kEndOfChain, kFatSector, 0, kEndOfChain}, {2, 0},
                                                       entries("Workbook")),
       "OLE2"},
  };
}

TEST(Ole2Directory, KindFromTheStreamsThatCouldBeRead) {
  for (const DirectoryCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    CraftedArea area(64 * 1024, 16);
    area.Put(8192, c.file);
    MemoryDevice device(area.BytesOf());
    ResultCode result = ERROR_SUCCESS;
    const auto found = CarveDevice(device, {512, 1 << 20, {}}, result);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].kind.type, c.type);
    EXPECT_EQ(found[0].start, 8192U);
    EXPECT_EQ(found[0].length, c.file.size());   // after the highest sector the FAT uses
    EXPECT_EQ(found[0].end, CarvedEnd::kStructure);
  }
}

}  // namespace
}  // namespace velmora::carving

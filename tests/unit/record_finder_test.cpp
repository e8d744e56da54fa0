#include "ntfs/record_finder.h"

#include <gtest/gtest.h>

#include "ntfs/layout.h"
#include "ntfs_builder.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::RecordBuilder;

constexpr std::uint32_t kRecordSize = 1024;

Bytes Record(std::u16string_view name) {
  return RecordBuilder(kRecordSize).InUse(false).StandardInformation(1, 2, 3, 4).FileName(name).Build();
}

void Place(Bytes& area, std::size_t at, const Bytes& record) {
  std::copy(record.begin(), record.end(), area.begin() + static_cast<std::ptrdiff_t>(at));
}

// The offsets found when `area` (lying at `base`) is handed over in chunks of `chunkSize`.
std::vector<std::uint64_t> FoundIn(const Bytes& area, std::size_t chunkSize, std::uint32_t step = kRecordSize,
                                   std::uint64_t base = 0) {
  RecordFinder finder(kRecordSize, step);
  std::vector<std::uint64_t> offsets;
  for (std::size_t at = 0; at < area.size(); at += chunkSize) {
    const ByteSpan chunk = ByteSpan(area).subspan(at, std::min(chunkSize, area.size() - at));
    finder.Scan(base + at, chunk, [&](std::uint64_t offset, ByteSpan record) {
      EXPECT_EQ(record.size(), kRecordSize);
      EXPECT_TRUE(std::equal(record.begin(), record.end(), area.begin() + static_cast<std::ptrdiff_t>(offset - base)) ==
                  false)
          << "handed over with its update sequence applied";
      offsets.push_back(offset);
    });
  }
  return offsets;
}

// Valid records at 0 and 3072; at 4608 a valid record off the 1 KiB grid;
// at 6144 a record torn by a write that did not finish.
Bytes Area() {
  Bytes area(16 * 1024);
  Place(area, 0, Record(u"first.txt"));
  Place(area, 3072, Record(u"second.txt"));
  Place(area, 4608, Record(u"misaligned.txt"));
  Bytes torn = Record(u"torn.txt");
  torn[2 * ntfs_layout::record::kUpdateSequenceStride - 1] ^= std::byte{0x5A};
  Place(area, 6144, torn);
  return area;
}

TEST(RecordFinder, FindsValidRecordsOnTheGridWhateverTheChunks) {
  const Bytes area = Area();
  const std::vector<std::uint64_t> expected{0, 3072};
  // Whole, chunks that split the record at 3072, chunks shorter than a record.
  for (std::size_t chunk : {area.size(), std::size_t{3584}, std::size_t{1536}, std::size_t{512}, std::size_t{100}}) {
    EXPECT_EQ(FoundIn(area, chunk), expected) << "chunks of " << chunk;
  }
}

TEST(RecordFinder, ASmallerGridFindsTheRecordBetween) {
  // With 512-byte clusters an MFT may start halfway through a 1 KiB stretch.
  const std::vector<std::uint64_t> expected{0, 3072, 4608};
  EXPECT_EQ(FoundIn(Area(), 1536, 512), expected);
}

TEST(RecordFinder, ChunksThatDoNotFollowOnDropWhatWasBegun) {
  const Bytes area = Area();
  RecordFinder finder(kRecordSize, kRecordSize);
  std::vector<std::uint64_t> offsets;
  const auto note = [&](std::uint64_t offset, ByteSpan) { offsets.push_back(offset); };
  // The record at 3072 begins in the first chunk; the second lies elsewhere.
  finder.Scan(0, ByteSpan(area).subspan(0, 3584), note);
  finder.Scan(65536, ByteSpan(area).subspan(8192, 4096), note);
  EXPECT_EQ(offsets, std::vector<std::uint64_t>{0});
}

TEST(RecordFinder, OffsetsCountFromTheVolumeStart) {
  // A chunk that begins off the grid: the grid stays the volume's.
  Bytes area(8192);
  Place(area, 1024 - 512, Record(u"a.txt"));
  EXPECT_EQ(FoundIn(area, area.size(), kRecordSize, 512), std::vector<std::uint64_t>{1024});
}

}  // namespace
}  // namespace velmora

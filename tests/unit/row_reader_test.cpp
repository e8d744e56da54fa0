// Reading a row's file through the one reader that recovery, a preview and
// the command line share: rows of the MFT, records found outside it, and
// files found by their contents, with or without an NTFS volume.
#include "search/row_reader.h"

#include <gtest/gtest.h>

#include "faulty_device.h"
#include "mounted_volume.h"
#include "ntfs/layout.h"
#include "ntfs_builder.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::Pattern;
using testing::RecordBuilder;
using testing::Slice;
using testing::VolumeBuilder;

Bytes Join(const Bytes& a, const Bytes& b) {
  Bytes joined = a;
  joined.insert(joined.end(), b.begin(), b.end());
  return joined;
}

FoundRow CarvedRow(std::vector<FilePiece> pieces, std::string name = "carved-0000004096.jpg") {
  FoundRow row;
  row.fileName = std::move(name);
  for (const FilePiece& piece : pieces) row.size += piece.length;
  row.address = RowAddress::Carved(std::move(pieces));
  return row;
}

ResultCode ReadAll(const RowReader& reader, const FoundRow& row, Bytes& bytes, ReadSummary& summary) {
  bytes.clear();
  return reader.ReadData(row, [&bytes](ByteSpan chunk) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return ERROR_SUCCESS;
  }, summary);
}

// A source with no NTFS volume on it (a memory card): only the raw device
// and where the searched area begins.
TEST(RowReader, ACarvedFileIsReadFromTheSourceWithNoVolumeMounted) {
  constexpr std::uint64_t kBase = 1000;
  MemoryDevice device(Pattern(64 * 1024, 1));
  const RowReader reader(device, kBase);
  // A file joined from two pieces, the second before the first on the disk.
  const FoundRow row = CarvedRow({{20000, 3000}, {4096, 1500}});
  RowFile file;
  ASSERT_EQ(reader.Describe(row, file), ERROR_SUCCESS);
  EXPECT_EQ(file.name, "carved-0000004096.jpg");
  EXPECT_EQ(file.times.modification, 0U);
  EXPECT_FALSE(file.readOnly);
  EXPECT_FALSE(file.parentReference);
  Bytes bytes;
  ReadSummary summary;
  ASSERT_EQ(ReadAll(reader, row, bytes, summary), ERROR_SUCCESS);
  EXPECT_EQ(bytes, Join(Slice(device.Bytes(), kBase + 20000, 3000), Slice(device.Bytes(), kBase + 4096, 1500)));
  EXPECT_EQ(summary.unreadableBytes, 0U);
  // Without a volume there is no record to read.
  EXPECT_EQ(reader.Describe(RowOfMftEntry(30), file), ERROR_INVALID_ACCESS);
  EXPECT_EQ(ReadAll(reader, RowOfMftEntry(30), bytes, summary), ERROR_INVALID_ACCESS);
}

TEST(RowReader, UnreadableSectorsOfACarvedFileAreZerosAndCounted) {
  MemoryDevice memory(Pattern(64 * 1024, 2));
  testing::FaultyDevice device(memory);
  device.FailRange(8192, 512);
  const RowReader reader(device, 0);
  Bytes bytes;
  ReadSummary summary;
  ASSERT_EQ(ReadAll(reader, CarvedRow({{4096, 8192}}), bytes, summary), ERROR_SUCCESS);
  Bytes expected = Slice(memory.Bytes(), 4096, 8192);
  std::fill_n(expected.begin() + 4096, 512, std::byte{0});
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(summary.unreadableBytes, 512U);
  // Of which not one byte could be read: no file worth keeping.
  EXPECT_EQ(ReadAll(reader, CarvedRow({{8192, 512}}), bytes, summary), ERROR_READ_FAULT);
  // A piece that runs past the end of the source.
  EXPECT_EQ(ReadAll(reader, CarvedRow({{64 * 1024 - 1024, 2048}}), bytes, summary), ERROR_SUCCESS);
  EXPECT_EQ(bytes.size(), 2048U);
  EXPECT_EQ(summary.unreadableBytes, 1024U);
}

// On a mounted volume the same reader reads every kind of row: an MFT entry,
// a record found outside the MFT, and pieces that count from the volume's start.
TEST(RowReader, EveryKindOfRowIsReadThroughOneReader) {
  constexpr std::uint64_t kStartSector = 2048;
  VolumeBuilder v;
  const Bytes data = Pattern(3 * 4096, 3);
  v.SetCluster(40, Slice(data, 0, 4096));
  v.SetCluster(41, Slice(data, 4096, 4096));
  v.SetCluster(60, Slice(data, 8192, 4096));
  v.SetRecord(30, RecordBuilder().InUse(false).StandardInformation(1, 2, 3, 4)
                      .FileName(u"listed.bin", 1, ntfs_layout::file_attribute::kReadOnly)
                      .NonResidentData(testing::EncodeRuns({{2, 40}, {1, 60}}), 0, 2, 10000).Build());
  // The same file's record, left by an earlier file system in cluster 100.
  v.SetCluster(100, RecordBuilder().InUse(false).StandardInformation(5, 6, 7, 8).FileName(u"older.bin")
                        .NonResidentData(testing::EncodeRuns({{2, 40}, {1, 60}}), 0, 2, 10000).Build());
  testing::MountedVolume m(v.Build(kStartSector), kStartSector);
  ASSERT_EQ(m.mountCode, ERROR_SUCCESS);
  const RowReader reader(m.drive);

  FoundRow found;
  found.entryNumber = 1000;
  found.address = RowAddress::FoundRecord(100 * 4096);
  const struct {
    const char* what;
    FoundRow row;
    const char* name;
  } cases[] = {
      {"MFT entry", RowOfMftEntry(30), "listed.bin"},
      {"record outside the MFT", found, "older.bin"},
      {"carved", CarvedRow({{40 * 4096, 8192}, {60 * 4096, 10000 - 8192}}), "carved-0000004096.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RowFile file;
    ASSERT_EQ(reader.Describe(c.row, file), ERROR_SUCCESS);
    EXPECT_EQ(file.name, c.name);
    Bytes bytes;
    ReadSummary summary;
    ASSERT_EQ(ReadAll(reader, c.row, bytes, summary), ERROR_SUCCESS);
    EXPECT_EQ(bytes, Slice(data, 0, 10000));
  }
  RowFile listed;
  ASSERT_EQ(reader.Describe(RowOfMftEntry(30), listed), ERROR_SUCCESS);
  EXPECT_EQ(listed.times.creation, 1U);
  EXPECT_EQ(listed.times.modification, 2U);
  EXPECT_EQ(listed.times.access, 4U);
  EXPECT_TRUE(listed.readOnly);
  EXPECT_EQ(listed.parentReference, testing::kRootReference);
  // An earlier file system's folder is not this volume's.
  RowFile older;
  ASSERT_EQ(reader.Describe(found, older), ERROR_SUCCESS);
  EXPECT_FALSE(older.parentReference);
}

TEST(RowReader, APreviewReadsOnlyTheFirstBytesItAsksFor) {
  VolumeBuilder v;
  v.totalClusters = 1024;
  const Bytes data = Pattern(768 * 4096, 4);  // 3 MiB: read a MiB at a time
  for (std::uint64_t i = 0; i < 768; ++i) v.SetCluster(200 + i, Slice(data, i * 4096, 4096));
  v.SetRecord(30, RecordBuilder().InUse(false).FileName(u"big.bin")
                      .NonResidentData(testing::EncodeRuns({{768, 200}}), 0, 767, data.size()).Build());
  MemoryDevice memory(v.Build());
  testing::FaultyDevice device(memory);
  CNTFSDrive drive;
  ASSERT_EQ(testing::MountVolume(drive, device), ERROR_SUCCESS);
  const RowReader reader(drive);
  for (const FoundRow& row : {RowOfMftEntry(30), CarvedRow({{200 * 4096, data.size()}})}) {
    SCOPED_TRACE(row.fileName);
    Bytes start;
    ReadSummary summary;
    const std::uint64_t readsBefore = device.ReadCount();
    ASSERT_EQ(ReadRowStart(reader, row, 5000, start, summary), ERROR_SUCCESS);
    EXPECT_EQ(start, Slice(data, 0, 5000));
    // The first chunk and no more (and the record, where there is one).
    EXPECT_LE(device.ReadCount() - readsBefore, 2U);
    ASSERT_EQ(ReadRowStart(reader, row, 4 << 20, start, summary), ERROR_SUCCESS);
    EXPECT_EQ(start, data);
  }
  // A sink's own code still comes back as it is.
  ReadSummary summary;
  EXPECT_EQ(reader.ReadData(RowOfMftEntry(30), [](ByteSpan) { return ERROR_DISK_FULL; }, summary), ERROR_DISK_FULL);
}

}  // namespace
}  // namespace velmora

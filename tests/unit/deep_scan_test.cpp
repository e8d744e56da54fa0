/*
 * Places copies of MFT records in ordinary clusters of test volumes and runs DeepScan over them as
 * a consumer of FreeSpaceReader, then checks the rows it adds to a RowStore. DeepList sets up the
 * order of calls: the consumer is added before Run, and Finish is called after it to produce the
 * scan outcome. The tests check that only the expected files are listed, each in its old folder
 * when that folder was found. They also check that a found record's data is read from where it
 * lies, that an abort keeps earlier finds, and that the area to read leaves out the MFT and
 * anything past the volume.
 */
#include "search/deep_scan.h"

#include <gtest/gtest.h>

#include <atomic>

#include "mounted_volume.h"
#include "ntfs/layout.h"
#include "ntfs_builder.h"
#include "search/cluster_area.h"
#include "search/free_space_reader.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::RecordBuilder;
using testing::VolumeBuilder;

namespace fa = ntfs_layout::file_attribute;


// A record as an earlier MFT held it: its own number in its header.
Bytes Numbered(RecordBuilder builder, std::uint32_t number) {
  // Built without fixups so the record number can be written into the header first; applying the
  // fixups afterwards gives a record laid out as it would be on disk.
  Bytes record = builder.Build(false);
  testing::Put32(record, ntfs_layout::record::kRecordNumber, number);
  testing::ApplyFixupsForDisk(record);
  return record;
}

// An old file record with standard information and a name whose parent defaults to the root
// reference.
RecordBuilder OldFile(std::u16string_view name, std::uint64_t parent = testing::kRootReference) {
  return std::move(RecordBuilder().StandardInformation(1, 2, 3, 4).FileName(name, 1, fa::kArchive, 0, parent));
}

RecordBuilder OldFolder(std::u16string_view name, std::uint64_t parent = testing::kRootReference) {
  return std::move(RecordBuilder()
                       .Directory(true)
                       .StandardInformation(1, 2, 3, 4)
                       .FileName(name, 1, fa::kDirectoryIndex, 0, parent));
}

// Records found beside a live MFT, with the cluster each lies in.
struct Found {
  std::string name;
  std::string path;
  // Byte offset of the record on the volume, taken from its address.
  std::uint64_t offset;
};

// What one deep listing of a volume's every cluster read and found.
struct DeepListing {
  FreeSpaceOutcome read;
  DeepScanOutcome found;
};

// The consumer must be added before Run, so it sees every chunk the reader reads; Finish is called
// only after Run returns.
DeepListing DeepList(CNTFSDrive& drive, RowStore& rows, const FreeSpaceCallbacks& callbacks) {
  DeepScan records(drive, rows);
  FreeSpaceReader reader(drive);
  reader.AddConsumer(records);
  DeepListing listing;
  listing.read = reader.Run(FreeSpaceArea(drive, WholeVolume(drive)), callbacks);
  listing.found = records.Finish();
  return listing;
}

// Mounts the volume and runs a deep listing. It requires each row to be a found one, with an entry
// number at or past the live MFT's entry count, then returns name, folder path and offset for each
// row.
std::vector<Found> DeepList(const VolumeBuilder& volume, DeepListing& outcome) {
  testing::MountedVolume mounted(volume.Build());
  EXPECT_EQ(mounted.mountCode, ERROR_SUCCESS);
  RowStore rows;
  outcome = DeepList(mounted.drive, rows, {});
  std::vector<Found> found;
  for (const FoundRow& row : rows.Rows()) {
    EXPECT_EQ(row.Origin(), RowOrigin::kFound);
    EXPECT_GE(row.entryNumber, mounted.drive.EntryCount());
    found.push_back({row.fileName, rows.Folder(row.folderId), row.address.Record()->Offset()});
  }
  return found;
}

TEST(DeepScan, ListsEachOldFileOnceInItsOldFolder) {
  VolumeBuilder v;
  const Bytes live = Numbered(OldFile(u"live.txt").ResidentData(testing::ToBytes("now")), 40);
  v.SetRecord(40, live);
  v.SetCluster(100, live);  // a copy of a record the MFT holds
  Bytes cluster(4096);
  // Records are 1024 bytes here, so a 4096-byte cluster holds four of them, in slots 0-3.
  const auto place = [&cluster](std::size_t slot, const Bytes& record) {
    std::copy(record.begin(), record.end(), cluster.begin() + static_cast<std::ptrdiff_t>(slot * 1024));
  };
  // Its parent reference names record 70 with sequence 3, which the Letters record below carries,
  // so its path becomes Letters.
  place(0, Numbered(OldFile(u"report.doc", testing::FileReference(70, 3)).ResidentData(testing::ToBytes("old")), 71));
  place(1, Numbered(OldFolder(u"Letters", testing::FileReference(5, 5)).Sequence(3), 70));
  place(2, Numbered(OldFile(u"$Secure"), 9));                     // the file system's own
  place(3, Numbered(OldFile(u"part.txt").BaseRecord(testing::FileReference(71, 1)), 72));  // an extension record
  v.SetCluster(120, cluster);
  // No record 90 exists, so the row's folder path comes back as "?".
  const Bytes stray = Numbered(OldFile(u"stray.txt", testing::FileReference(90, 1)), 91);  // its folder is gone
  v.SetCluster(130, stray);
  v.SetCluster(131, stray);  // the same record twice
  DeepListing outcome;
  const std::vector<Found> found = DeepList(v, outcome);
  ASSERT_EQ(found.size(), 2U);
  EXPECT_EQ(found[0].name, "report.doc");
  EXPECT_EQ(found[0].path, "Letters");
  // report.doc sits in slot 0, so its offset is the start of cluster 120.
  EXPECT_EQ(found[0].offset, 120U * 4096);
  EXPECT_EQ(found[1].name, "stray.txt");
  EXPECT_EQ(found[1].path, "?");
  EXPECT_EQ(found[1].offset, 130U * 4096);
  EXPECT_EQ(outcome.found.copiesPassedOver, 2U);
  EXPECT_EQ(outcome.read.bytesDone, outcome.read.bytesTotal);
}

TEST(DeepScan, AFoundRecordIsReadFromWhereItLies) {
  VolumeBuilder v;
  v.SetCluster(100, Numbered(OldFile(u"note.txt").ResidentData(testing::ToBytes("kept")), 80));
  v.SetCluster(101, Numbered(OldFile(u"big.bin").NonResidentData(testing::EncodeRuns({{2, 150}, {1, {}}}), 0, 2,
                                                                 3 * 4096),
                             81));
  testing::MountedVolume mounted(v.Build());
  StreamPlacement placement;
  ASSERT_EQ(mounted.drive.EntryDataPlacement(RecordAddress::OutsideMft(100 * 4096), placement), ERROR_SUCCESS);
  EXPECT_TRUE(placement.resident);
  ASSERT_EQ(mounted.drive.EntryDataPlacement(RecordAddress::OutsideMft(101 * 4096), placement), ERROR_SUCCESS);
  // The runs decode to two clusters at cluster 150 for VCNs 0-1, then one sparse cluster at VCN 2.
  EXPECT_EQ(placement.runs.Runs(), (std::vector<DataRun>{{0, 2, 150, false}, {2, 1, 0, true}}));
  std::string data;
  ReadSummary summary;
  const auto append = [&data](ByteSpan chunk) {
    data.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
    return ERROR_SUCCESS;
  };
  ASSERT_EQ(mounted.drive.ReadEntryData(RecordAddress::OutsideMft(100 * 4096), append, summary), ERROR_SUCCESS);
  EXPECT_EQ(data, "kept");
  // Bytes that are no record there (any more) are refused.
  EXPECT_EQ(mounted.drive.ReadEntryData(RecordAddress::OutsideMft(102 * 4096), append, summary), ERROR_INVALID_PARAMETER);
}

TEST(DeepScan, AnAbortBetweenChunksListsWhatWasFound) {
  VolumeBuilder v;
  // Sized to hold more than two chunks of clusters, so an early stop leaves part of the volume
  // unread.
  v.totalClusters = 2 * FreeSpaceReader::kChunkBytes / 4096 + 16;
  v.SetCluster(100, Numbered(OldFile(u"early.txt"), 80));
  v.SetCluster(FreeSpaceReader::kChunkBytes / 4096 + 100, Numbered(OldFile(u"late.txt"), 81));
  testing::MountedVolume mounted(v.Build());
  RowStore rows;
  std::atomic<bool> abortRequested{false};
  FreeSpaceCallbacks callbacks;
  callbacks.abortRequested = &abortRequested;
  std::uint64_t chunks = 0;
  // Stopped once the first 8 MiB after the MFT are read.
  callbacks.onBytesDone = [&](std::uint64_t done, std::uint64_t) {
    ++chunks;
    if (done > FreeSpaceReader::kChunkBytes) abortRequested = true;
  };
  const FreeSpaceOutcome outcome = DeepList(mounted.drive, rows, callbacks).read;
  EXPECT_TRUE(outcome.aborted);
  EXPECT_EQ(chunks, 2U);
  EXPECT_LT(outcome.bytesDone, outcome.bytesTotal);
  ASSERT_EQ(rows.Size(), 1U);
  EXPECT_EQ(rows[0].fileName, "early.txt");
}

TEST(DeepScan, ReadsNeitherTheMftNorPastTheVolume) {
  VolumeBuilder v;
  testing::MountedVolume mounted(v.Build());
  const MftPlacement& mft = mounted.drive.MftLocation();
  std::vector<ClusterRange> clusters;
  // Asks for clusters 0-299, a range that runs past this volume's last cluster.
  const ClusterArea beyond = [](const ClusterVisitor& visit) { visit({0, 300}); };
  FreeSpaceArea(mounted.drive, beyond)([&clusters](const ClusterRange& range) {
    clusters.push_back(range);
    return true;
  });
  // Rounds the MFT's size up to whole clusters, so 4097 bytes with 4096-byte clusters would take
  // 2.
  const std::uint64_t mftClusters = (mft.realSize + mounted.drive.ClusterSize() - 1) / mounted.drive.ClusterSize();
  // One range before the MFT and one from just after it up to the volume's cluster count.
  const std::vector<ClusterRange> expected{{0, v.mftCluster}, {v.mftCluster + mftClusters, mounted.drive.ClusterCount() - v.mftCluster - mftClusters}};
  EXPECT_EQ(clusters, expected);
}

}  // namespace
}  // namespace velmora

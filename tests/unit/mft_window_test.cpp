// The MFT read a window at a time through its run map: mounting reads only
// what places the MFT, the walk reads each record once, an abort or a
// vanished device ends the reading at once, and a fault costs only the
// records it hits, whatever the MFT's layout.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "faulty_device.h"
#include "mounted_volume.h"
#include "ntfs/layout.h"
#include "ntfs/mft_record_reader.h"
#include "ntfs/ntfs_drive.h"
#include "ntfs_builder.h"
#include "platform/memory_device.h"
#include "search/volume_scan.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::FaultyDevice;
using testing::RecordBuilder;
using testing::VolumeBuilder;

// Counts the bytes that reads ask for.
class CountingDevice final : public RawDevice {
 public:
  explicit CountingDevice(RawDevice& inner) : inner_(inner) {}
  ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> destination) override {
    bytesRead_ += destination.size();
    return inner_.ReadAt(offset, destination);
  }
  std::uint64_t Size() const override { return inner_.Size(); }
  std::uint64_t BytesRead() const { return bytesRead_; }

 private:
  RawDevice& inner_;
  std::uint64_t bytesRead_ = 0;
};

Bytes DeletedFile(std::uint64_t entry) {
  const std::string name = "file" + std::to_string(entry) + ".txt";
  return RecordBuilder()
      .InUse(false)
      .Number(static_cast<std::uint32_t>(entry))
      .StandardInformation(1, 2, 3, 4)
      .FileName(std::u16string(name.begin(), name.end()))
      .Build();
}

// A volume whose MFT spans several windows: every record from 30 on is a
// deleted file.
constexpr std::uint64_t kRecords = 3 * MftRecordReader::kWindowBytes / 1024 + 100;

VolumeBuilder ManyFiles() {
  VolumeBuilder v;
  v.totalClusters = kRecords / 4 + 64;
  for (std::uint64_t entry = FirstScannedEntry; entry < kRecords; ++entry) v.SetRecord(entry, DeletedFile(entry));
  return v;
}

const Bytes& ManyFilesImage() {
  static const Bytes image = ManyFiles().Build();
  return image;
}

TEST(MftWindow, MountingReadsOnlyWhatPlacesTheMftAndTheWalkReadsItOnce) {
  MemoryDevice memory(ManyFilesImage());
  CountingDevice device(memory);
  CNTFSDrive drive;
  ASSERT_EQ(testing::MountVolume(drive, device), ERROR_SUCCESS);
  EXPECT_EQ(drive.EntryCount(), kRecords);
  EXPECT_LT(device.BytesRead(), 16U << 10) << "the boot sector and the MFT's first record";
  RowStore rows;
  const ScanOutcome outcome = VolumeScan(drive, rows).Run({});
  EXPECT_TRUE(outcome.Complete());
  EXPECT_EQ(rows.Size(), kRecords - FirstScannedEntry);
  EXPECT_LT(device.BytesRead(), (kRecords + 64) * 1024) << "each record read about once";
}

TEST(MftWindow, AnAbortStopsTheReadingWithinOneWindow) {
  MemoryDevice memory(ManyFilesImage());
  CountingDevice device(memory);
  CNTFSDrive drive;
  ASSERT_EQ(testing::MountVolume(drive, device), ERROR_SUCCESS);
  std::atomic<bool> abortRequested{false};
  ScanCallbacks callbacks;
  callbacks.abortRequested = &abortRequested;
  std::vector<std::uint64_t> done;
  callbacks.onRecordsDone = [&](std::uint64_t recordsDone, std::uint64_t total) {
    EXPECT_EQ(total, kRecords);
    done.push_back(recordsDone);
  };
  // Pressed while the second window is being walked.
  constexpr std::size_t kRowsBeforeAbort = MftRecordReader::kWindowBytes / 1024 + 100;
  RowStore rows;
  callbacks.onRow = [&](std::size_t) { abortRequested = rows.Size() == kRowsBeforeAbort; };
  const ScanOutcome outcome = VolumeScan(drive, rows).Run(callbacks);
  EXPECT_TRUE(outcome.aborted);
  EXPECT_FALSE(outcome.Complete());
  EXPECT_EQ(rows.Size(), kRowsBeforeAbort);
  EXPECT_LT(device.BytesRead(), 2 * MftRecordReader::kWindowBytes + (64U << 10)) << "no third window";
  EXPECT_EQ(done.back(), FirstScannedEntry + kRowsBeforeAbort);
}

// A slow disk on which Abort is pressed while one chosen read is under way:
// counts the reads that begin after it.
class AbortDuringRead final : public RawDevice {
 public:
  using Chooser = std::function<bool(std::uint64_t offset, std::size_t length)>;
  AbortDuringRead(RawDevice& inner, std::atomic<bool>& abortRequested, Chooser chosen)
      : inner_(inner), abortRequested_(abortRequested), chosen_(std::move(chosen)) {}
  ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> destination) override {
    if (abortRequested_) ++readsAfterAbort_;
    const ResultCode code = inner_.ReadAt(offset, destination);
    if (!abortRequested_ && chosen_(offset, destination.size())) abortRequested_ = true;
    return code;
  }
  std::uint64_t Size() const override { return inner_.Size(); }
  std::uint64_t ReadsAfterAbort() const { return readsAfterAbort_; }

 private:
  RawDevice& inner_;
  std::atomic<bool>& abortRequested_;
  Chooser chosen_;
  std::uint64_t readsAfterAbort_ = 0;
};

// Abort pressed during a window's read, healthy or failing and being
// narrowed down record by record: no read begins after it.
TEST(MftWindow, AnAbortDuringASlowReadEndsTheWalkBeforeAnotherRead) {
  constexpr std::uint64_t kRecordBytes = 1024;
  constexpr std::uint64_t kWindowRecords = MftRecordReader::kWindowBytes / kRecordBytes;
  // The walk reads entry 30 alone, then windows from entry 31 on.
  constexpr std::uint64_t kSecondWindow = FirstScannedEntry + 1 + kWindowRecords;
  const std::uint64_t mftOffset = VolumeBuilder().mftCluster * VolumeBuilder().ClusterSize();
  const std::uint64_t secondWindowOffset = mftOffset + kSecondWindow * kRecordBytes;
  const struct {
    const char* name;
    bool failing;  // the second window's first 200 records cannot be read
    std::uint64_t abortAtRecord;
    std::size_t readLength;
  } cases[] = {
      {"healthy window", false, kSecondWindow, MftRecordReader::kWindowBytes},
      {"failing window, narrowed down", true, kSecondWindow + 100, kRecordBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDevice memory(ManyFilesImage());
    FaultyDevice faulty(memory);
    if (c.failing) faulty.FailRange(secondWindowOffset, 200 * kRecordBytes);
    std::atomic<bool> abortRequested{false};
    const std::uint64_t abortOffset = mftOffset + c.abortAtRecord * kRecordBytes;
    AbortDuringRead device(faulty, abortRequested, [&](std::uint64_t offset, std::size_t length) {
      return offset == abortOffset && length == c.readLength;
    });
    CNTFSDrive drive;
    ASSERT_EQ(testing::MountVolume(drive, device), ERROR_SUCCESS);
    ScanCallbacks callbacks;
    callbacks.abortRequested = &abortRequested;
    RowStore rows;
    const ScanOutcome outcome = VolumeScan(drive, rows).Run(callbacks);
    ASSERT_TRUE(abortRequested);
    EXPECT_EQ(device.ReadsAfterAbort(), 0U);
    EXPECT_TRUE(outcome.aborted);
    EXPECT_EQ(outcome.code, ERROR_SUCCESS);
    EXPECT_TRUE(outcome.unreadableRecords.empty()) << "records not read are not called unreadable";
    // The healthy window was read, so its first entry was walked; the
    // failing one was given up.
    EXPECT_EQ(rows.Size(), kSecondWindow - FirstScannedEntry + (c.failing ? 0 : 1));
  }
}

TEST(MftWindow, ProgressCountsRecordsOfTheWholeMft) {
  MemoryDevice device(ManyFilesImage());
  CNTFSDrive drive;
  ASSERT_EQ(testing::MountVolume(drive, device), ERROR_SUCCESS);
  std::vector<std::uint64_t> done;
  ScanCallbacks callbacks;
  callbacks.onRecordsDone = [&](std::uint64_t recordsDone, std::uint64_t) { done.push_back(recordsDone); };
  RowStore rows;
  VolumeScan(drive, rows).Run(callbacks);
  ASSERT_GE(done.size(), kRecords / VolumeScan::kProgressRecordInterval);
  EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
  EXPECT_EQ(done.front(), VolumeScan::kProgressRecordInterval);
  EXPECT_EQ(done.back(), kRecords);
}

TEST(MftWindow, AVanishedDeviceEndsTheWalkAndKeepsTheRowsFound) {
  MemoryDevice memory(ManyFilesImage());
  FaultyDevice counting(memory);
  CNTFSDrive probe;
  ASSERT_EQ(testing::MountVolume(probe, counting), ERROR_SUCCESS);
  FaultyDevice device(memory);
  // Mounting, the first record alone and the first window; then nothing.
  device.VanishAfter(counting.ReadCount() + 2, ERROR_DEV_NOT_EXIST);
  CNTFSDrive drive;
  ASSERT_EQ(testing::MountVolume(drive, device), ERROR_SUCCESS);
  RowStore rows;
  VolumeScan scan(drive, rows);
  scan.MeasureRecoverability(false);  // the reads counted are the walk's alone
  const ScanOutcome outcome = scan.Run({});
  EXPECT_TRUE(outcome.deviceGone);
  EXPECT_EQ(outcome.code, ERROR_DEV_NOT_EXIST);
  EXPECT_EQ(rows.Size(), MftRecordReader::kWindowBytes / 1024 + 1);
  EXPECT_TRUE(outcome.unreadableRecords.empty());
}

// An MFT in three runs, the middle one elsewhere on the volume, read across
// the runs; a bad sector in the middle run costs its one record.
TEST(MftWindow, AFragmentedMftIsReadThroughItsRuns) {
  VolumeBuilder v;
  v.totalClusters = 512;
  constexpr std::uint64_t kFiles = 120;  // 30 clusters of 4 records
  const Bytes runs = testing::EncodeRuns({{10, 4}, {10, 300}, {10, 100}});
  v.SetRecord(0, RecordBuilder()
                     .StandardInformation(1, 2, 3, 4)
                     .FileName(u"$MFT", ntfs_layout::file_name::kNamespaceWin32AndDos)
                     .NonResidentData(runs, 0, 29, kFiles * 1024)
                     .Build());
  Bytes image = v.Build();
  for (std::uint64_t entry = FirstScannedEntry; entry < kFiles; ++entry) {
    const std::uint64_t cluster = entry / 4;
    const std::uint64_t lcn = cluster < 10 ? 4 + cluster : cluster < 20 ? 300 + cluster - 10 : 100 + cluster - 20;
    const Bytes record = DeletedFile(entry);
    std::copy(record.begin(), record.end(), image.begin() + static_cast<std::ptrdiff_t>(lcn * 4096 + entry % 4 * 1024));
  }
  MemoryDevice memory(std::move(image));
  FaultyDevice device(memory);
  constexpr std::uint64_t kVictim = 57;  // in the run at cluster 300
  device.FailRange((300 + kVictim / 4 - 10) * 4096 + kVictim % 4 * 1024 + 512, 512);
  CNTFSDrive drive;
  ASSERT_EQ(testing::MountVolume(drive, device), ERROR_SUCCESS);
  RowStore rows;
  const ScanOutcome outcome = VolumeScan(drive, rows).Run({});
  EXPECT_EQ(outcome.unreadableRecords, std::vector<std::uint64_t>{kVictim});
  ASSERT_EQ(rows.Size(), kFiles - FirstScannedEntry - 1);
  for (const FoundRow& row : rows.Rows()) {
    EXPECT_EQ(row.fileName, "file" + std::to_string(row.entryNumber) + ".txt");
  }
}

// Records larger than clusters: a bad sector still costs only its record.
TEST(MftWindow, RecordsSpanningClustersAreNarrowedDownByCluster) {
  VolumeBuilder v;
  v.sectorsPerCluster = 1;
  v.clustersPerRecord = -12;  // 4096-byte records on 512-byte clusters
  v.mftCluster = 16;
  v.totalClusters = 4096;
  for (std::uint64_t entry = FirstScannedEntry; entry < 40; ++entry) {
    v.SetRecord(entry, RecordBuilder(4096).InUse(false).FileName(u"f" + std::u16string(1, u'0' + entry % 10)).Build());
  }
  MemoryDevice memory(v.Build());
  FaultyDevice device(memory);
  device.FailRange(16 * 512 + 33 * 4096 + 2048, 512);
  CNTFSDrive drive;
  ASSERT_EQ(testing::MountVolume(drive, device), ERROR_SUCCESS);
  RowStore rows;
  const ScanOutcome outcome = VolumeScan(drive, rows).Run({});
  EXPECT_EQ(outcome.unreadableRecords, std::vector<std::uint64_t>{33});
  EXPECT_EQ(rows.Size(), 40 - FirstScannedEntry - 1);
}

// The backup boot sector lies at the end of the volume, which a partition's
// length tells; without it the end of the device is taken.
TEST(MftWindow, TheBackupBootSectorIsFoundAtTheVolumesEnd) {
  VolumeBuilder v;
  v.totalClusters = 64;
  v.SetRecord(30, DeletedFile(30));
  constexpr std::uint64_t kStart = 2048;
  Bytes disk = v.Build(kStart);
  const std::uint64_t volumeSectors = v.totalClusters * 8;
  const Bytes boot = v.BootSector();
  std::copy(boot.begin(), boot.end(), disk.begin() + static_cast<std::ptrdiff_t>((kStart + volumeSectors - 1) * 512));
  std::fill_n(disk.begin() + static_cast<std::ptrdiff_t>(kStart * 512), 512, std::byte{0});
  disk.resize(disk.size() + (1 << 20));  // more of the disk after the volume
  MemoryDevice device(std::move(disk));
  CNTFSDrive drive;
  drive.AttachDevice(&device);
  drive.SetVolumeStart(kStart, 512, volumeSectors);
  ASSERT_EQ(drive.Mount(), ERROR_SUCCESS);
  EXPECT_TRUE(drive.UsedBackupBootSector());
  ENTRYINFO info;
  ASSERT_EQ(drive.GetEntryInfo(30, info), ERROR_SUCCESS);
  EXPECT_EQ(info.FileName, "file30.txt");
  // The device's last sector is not this volume's backup.
  drive.SetVolumeStart(kStart, 512);
  EXPECT_EQ(drive.Mount(), ERROR_INVALID_DRIVE);
  EXPECT_FALSE(drive.UsedBackupBootSector());
}

// A $DATA attribute whose length runs past its record: the file is lost,
// not empty.
TEST(MftWindow, ABrokenDataAttributeIsNoEmptyFile) {
  VolumeBuilder v;
  Bytes record = RecordBuilder().InUse(false).StandardInformation(1, 2, 3, 4).FileName(u"broken.txt")
                     .ResidentData(testing::ToBytes("contents")).Build(false);
  // The $DATA attribute is the last one: its length runs past the record's end.
  std::size_t at = *ReadU16(record, ntfs_layout::record::kFirstAttributeOffset);
  while (*ReadU32(record, at) != ntfs_layout::attribute_type::kData) at += *ReadU32(record, at + 4);
  testing::Put32(record, at + ntfs_layout::attribute::kLength, 0x2000);
  testing::ApplyFixupsForDisk(record);
  v.SetRecord(30, record);
  testing::MountedVolume m(v.Build());
  ASSERT_EQ(m.mountCode, ERROR_SUCCESS);
  ENTRYINFO info;
  ASSERT_EQ(m.drive.GetEntryInfo(30, info), ERROR_SUCCESS);
  EXPECT_EQ(info.FileName, "broken.txt");
  std::vector<std::byte> data;
  EXPECT_EQ(m.drive.ReadEntryData(30, data), ERROR_FILE_CORRUPT);
}

}  // namespace
}  // namespace velmora

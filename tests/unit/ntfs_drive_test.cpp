/*
 * Builds small NTFS volume images in memory with VolumeBuilder and RecordBuilder, mounts them
 * through MountedVolume, and checks what CNTFSDrive reports. Constructing a MountedVolume mounts
 * at once and keeps the result in mountCode, so each volume is fully built before that. Some tests
 * then alter the mounted device, with a changed byte or failing reads, and call the drive again.
 * The checks cover mount codes and causes, entry counts, entry info, and data read whole, streamed
 * to a sink, or by named stream. ListEntry and AttributeList assemble attribute list values that
 * send attributes to extension records.
 */
#include "ntfs/ntfs_drive.h"

#include <gtest/gtest.h>

#include <numeric>

#include "ntfs/layout.h"
#include "mounted_volume.h"
#include "ntfs_builder.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::EncodeRuns;
using testing::MountedVolume;
using testing::Pattern;
using testing::Put64;
using testing::RecordBuilder;
using testing::Slice;
using testing::ToBytes;
using testing::VolumeBuilder;

namespace types = ntfs_layout::attribute_type;

// An attribute list entry pointing at `record` for attribute `type` from `firstVcn` on.
Bytes ListEntry(std::uint32_t type, std::uint64_t firstVcn, std::uint64_t record) {
  namespace entry = ntfs_layout::attribute_list_entry;
  constexpr std::size_t kLength = 0x20;  // the fixed part, aligned to 8 bytes
  Bytes e(kLength);
  testing::Put32(e, entry::kType, type);
  testing::Put16(e, entry::kLength, kLength);
  // The name offset points just past the fixed fields; the name length is never written and stays
  // zero, so the entry names an unnamed attribute.
  e[entry::kNameOffset] = static_cast<std::byte>(entry::kMinimumSize);
  Put64(e, entry::kFirstVcn, firstVcn);
  // Only the record number goes in, so the reference's upper bits stay zero.
  Put64(e, entry::kRecordReference, record);
  return e;
}

// An attribute list of these entries, in order.
Bytes AttributeList(std::initializer_list<Bytes> entries) {
  Bytes list;
  // Entries are joined back to back in the given order; at 0x20 bytes each, four entries make a
  // 0x80-byte list.
  for (const Bytes& e : entries) list.insert(list.end(), e.begin(), e.end());
  return list;
}

// Each case sets the OEM id and the clusters-per-record byte. A negative byte n gives records of
// 2^-n bytes: -10 gives 1024 and -12 gives 4096. A positive byte counts clusters: 1 gives 4096.
// Only bytes 3-6 must read "NTFS", compared case by case, so "NTFSxyz!" mounts and "ntfs    " does
// not. Records of 256 bytes and a zero byte are refused as invalid parameters.
TEST(NtfsDrive, BootSectorDecidesNtfsAndGeometry) {
  const struct {
    const char* what;
    std::string oem;
    std::int8_t clustersPerRecord;
    ResultCode code;
    std::uint32_t recordSize;
  } cases[] = {
      {"plain", "NTFS    ", -10, ERROR_SUCCESS, 1024},
      {"only bytes 3-6 count", "NTFSxyz!", -10, ERROR_SUCCESS, 1024},
      {"4096-byte records", "NTFS    ", -12, ERROR_SUCCESS, 4096},
      {"positive byte counts clusters", "NTFS    ", 1, ERROR_SUCCESS, 4096},
      {"FAT boot sector", "MSDOS5.0", -10, ERROR_INVALID_DRIVE, 0},
      {"lower case", "ntfs    ", -10, ERROR_INVALID_DRIVE, 0},
      {"records of 256 bytes", "NTFS    ", -8, ERROR_INVALID_PARAMETER, 0},
      {"record size byte zero", "NTFS    ", 0, ERROR_INVALID_PARAMETER, 0},
  };
  for (const auto& c : cases) {
    VolumeBuilder v;
    v.oemId = c.oem;
    v.clustersPerRecord = c.clustersPerRecord;
    // Only cases expected to mount get a record sized to their geometry; the others fail before
    // any record is read.
    if (c.code == ERROR_SUCCESS) {
      v.SetRecord(1, RecordBuilder(v.RecordSize()).FileName(u"x").Build());
    } else {
      v.SetRecord(0, Bytes(1024));  // never reached
    }
    MountedVolume m(v.Build(100), 100);
    EXPECT_EQ(m.mountCode, c.code) << c.what;
    EXPECT_EQ(m.drive.IsMounted(), c.code == ERROR_SUCCESS) << c.what;
    if (c.code == ERROR_SUCCESS) {
      EXPECT_EQ(m.drive.RecordSize(), c.recordSize) << c.what;
      // The cluster size stays 4096 in every case, whether records are 1024 or 4096 bytes.
      EXPECT_EQ(m.drive.ClusterSize(), 4096U) << c.what;
    }
  }
}

// A drive that was never mounted refuses all three entry calls with ERROR_INVALID_ACCESS.
TEST(NtfsDrive, EntryOperationsNeedAMount) {
  CNTFSDrive drive;
  ENTRYINFO info;
  std::vector<std::byte> data;
  EXPECT_EQ(drive.GetEntryInfo(0, info), ERROR_INVALID_ACCESS);
  EXPECT_EQ(drive.ReadEntryData(0, data), ERROR_INVALID_ACCESS);
  EXPECT_EQ(drive.ReadMasterTable(0), ERROR_INVALID_ACCESS);

  VolumeBuilder good;
  good.SetRecord(1, RecordBuilder().FileName(u"x").Build());
  MountedVolume m(good.Build());
  ASSERT_EQ(m.mountCode, ERROR_SUCCESS);
  ASSERT_EQ(m.drive.GetEntryInfo(1, info), ERROR_SUCCESS);
  // A failed later mount leaves nothing mounted.
  m.device.Bytes()[3] = std::byte{'X'};
  EXPECT_EQ(m.drive.Mount(), ERROR_INVALID_DRIVE);
  EXPECT_EQ(m.drive.GetEntryInfo(1, info), ERROR_INVALID_ACCESS);
  EXPECT_EQ(m.drive.ReadEntryData(1, data), ERROR_INVALID_ACCESS);
}

// Record 0 is named exactly "$MFT" on every volume; a longer name that begins
// so ($MFTMirr is record 1) is another record.
TEST(NtfsDrive, FirstRecordMustBeTheMft) {
  for (const auto& [name, code] : {std::pair{u"$MFT", ERROR_SUCCESS}, std::pair{u"$MFTMirr", ERROR_BAD_DEVICE},
                                   std::pair{u"$MF", ERROR_BAD_DEVICE}, std::pair{u"$Boot", ERROR_BAD_DEVICE}}) {
    VolumeBuilder v;
    // One run of one cluster at cluster 4, VCNs 0-0, holding 4096 bytes: four 1024-byte records.
    // Record 3 is therefore set so that the MFT is whole.
    v.SetRecord(0, RecordBuilder().FileName(name, 3).NonResidentData(EncodeRuns({{1, 4}}), 0, 0, 4096).Build());
    v.SetRecord(3, Bytes(1024));
    EXPECT_EQ(MountedVolume(v.Build()).mountCode, code);
  }
}

// Records 1-7 are set beside the builder's record 0, and EntryCount reports 8. Index 7 is
// therefore the last readable one, and 8 or UINT64_MAX give ERROR_NO_MORE_FILES.
TEST(NtfsDrive, TheMftEndsAtItsLastWholeRecord) {
  VolumeBuilder v;
  for (std::uint64_t i = 1; i < 8; ++i) v.SetRecord(i, RecordBuilder().FileName(u"f").Build());
  MountedVolume m(v.Build());
  ASSERT_EQ(m.mountCode, ERROR_SUCCESS);
  EXPECT_EQ(m.drive.EntryCount(), 8U);
  ENTRYINFO info;
  std::vector<std::byte> data;
  EXPECT_EQ(m.drive.GetEntryInfo(7, info), ERROR_SUCCESS);
  EXPECT_EQ(m.drive.ReadEntryData(7, data), ERROR_SUCCESS);
  EXPECT_EQ(m.drive.GetEntryInfo(8, info), ERROR_NO_MORE_FILES);
  EXPECT_EQ(m.drive.ReadEntryData(8, data), ERROR_NO_MORE_FILES);
  EXPECT_EQ(m.drive.GetEntryInfo(UINT64_MAX, info), ERROR_NO_MORE_FILES);
}

TEST(NtfsDrive, BrokenRecordsAreInvalidParameters) {
  VolumeBuilder v;
  Bytes torn = RecordBuilder().FileName(u"torn").Build();
  // Byte 510 is the last two-byte slot of the first 512-byte sector.
  torn[510] = std::byte{0x77};  // its first sector's end lost its update sequence number
  v.SetRecord(1, Bytes(1024));
  v.SetRecord(2, torn);
  v.SetRecord(3, RecordBuilder().FileName(u"fine").Build());
  MountedVolume m(v.Build());
  ASSERT_EQ(m.mountCode, ERROR_SUCCESS);
  ENTRYINFO info;
  info.FileName = "untouched";
  std::vector<std::byte> data;
  // Record 1 is all zeros and record 2 fails its update sequence check; both give the same code.
  EXPECT_EQ(m.drive.GetEntryInfo(1, info), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(m.drive.GetEntryInfo(2, info), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(m.drive.ReadEntryData(2, data), ERROR_INVALID_PARAMETER);
  // A failed call leaves the caller's info as it was.
  EXPECT_EQ(info.FileName, "untouched");
  EXPECT_EQ(m.drive.GetEntryInfo(3, info), ERROR_SUCCESS);
  EXPECT_EQ(info.FileName, "fine");
  // The one code, told apart for those who word a message.
  EXPECT_EQ(m.drive.EntryCause(1), InvalidCause::kEmpty) << "never used: zeros";
  EXPECT_EQ(m.drive.EntryCause(2), InvalidCause::kTornRecord);
  EXPECT_EQ(m.drive.EntryCause(3), InvalidCause::kNone);
  EXPECT_EQ(m.drive.EntryCause(4), InvalidCause::kNone) << "past the MFT";
}

// Mount failures that share ERROR_INVALID_PARAMETER are told apart by MountCause. A zero
// bytes-per-sector field gives kBadGeometry. An all-zero record 0 gives kNotARecord, although a
// zeroed entry record gives kEmpty. A record whose byte 1022 no longer holds the update sequence
// number gives kTornRecord.
TEST(NtfsDrive, AFailedMountSaysWhichInvalidParameterItWas) {
  namespace boot = ntfs_layout::boot_sector;
  const auto withRecordZero = [](Bytes record) {
    VolumeBuilder v;
    v.SetRecord(0, std::move(record));
    return v.Build();
  };
  const VolumeBuilder plain;
  Bytes badGeometry = plain.Build();
  testing::Put16(badGeometry, boot::kBytesPerSector, 0);
  Bytes torn = plain.MftRecord(1);
  // Byte 1022 sits in the last two bytes of the record's second 512-byte sector.
  torn[1022] = std::byte{0x77};
  const struct {
    const char* what;
    Bytes volume;
    ResultCode code;
    InvalidCause cause;
  } cases[] = {
      {"sound", plain.Build(), ERROR_SUCCESS, InvalidCause::kNone},
      {"bytes per sector 0", badGeometry, ERROR_INVALID_PARAMETER, InvalidCause::kBadGeometry},
      {"MFT record 0 zeroed", withRecordZero(Bytes(1024)), ERROR_INVALID_PARAMETER, InvalidCause::kNotARecord},
      {"MFT record 0 torn", withRecordZero(torn), ERROR_INVALID_PARAMETER, InvalidCause::kTornRecord},
  };
  for (const auto& c : cases) {
    MountedVolume m(c.volume);
    EXPECT_EQ(m.mountCode, c.code) << c.what;
    EXPECT_EQ(m.drive.MountCause(), c.cause) << c.what;
  }
}

// Record 1 has all the attributes. The StandardInformation times arrive in the order creation,
// modification, MFT change, access. The flags and parent come from $FILE_NAME, the sequence comes
// from the header, and "not in use" becomes Deleted. Record 2 lacks $FILE_NAME, and its name and
// flags come back empty. Record 3 lacks $STANDARD_INFORMATION, and its times come back zero.
TEST(NtfsDrive, EntryInfoComesFromTheRightAttributes) {
  VolumeBuilder v;
  v.SetRecord(1, RecordBuilder()
                     .InUse(false)
                     .Sequence(7)
                     .StandardInformation(101, 102, 103, 104)
                     .FileName(u"report.doc", 1, 0x21, 3 * 4096 + 1, 42 | (3ULL << 48))
                     .ResidentData(ToBytes("hello"))
                     .Build());
  v.SetRecord(2, RecordBuilder().StandardInformation(1, 2, 3, 4).Build());
  v.SetRecord(3, RecordBuilder().FileName(u"nothing else", 1, 0x20, 100).Build());
  MountedVolume m(v.Build());
  ASSERT_EQ(m.mountCode, ERROR_SUCCESS);

  ENTRYINFO info;
  ASSERT_EQ(m.drive.GetEntryInfo(1, info), ERROR_SUCCESS);
  EXPECT_EQ(info.FileName, "report.doc");
  EXPECT_EQ(info.CreationTime, 101U);
  EXPECT_EQ(info.ModificationTime, 102U);
  EXPECT_EQ(info.MftChangeTime, 103U);
  EXPECT_EQ(info.AccessTime, 104U);
  EXPECT_EQ(info.Attributes, 0x21U);
  EXPECT_EQ(info.Clusters, 1U) << "resident data: $FILE_NAME's allocated size does not count";
  EXPECT_EQ(info.Deleted, 1);
  EXPECT_EQ(info.DataSize, 5U);
  // The parent reference keeps its sequence number in the top 16 bits; it is returned whole, not
  // split.
  EXPECT_EQ(info.ParentReference, 42 | (3ULL << 48));
  EXPECT_EQ(info.SequenceNumber, 7);

  ASSERT_EQ(m.drive.GetEntryInfo(2, info), ERROR_SUCCESS);
  EXPECT_EQ(info.FileName, "");
  EXPECT_EQ(info.Attributes, 0U);
  // Without $DATA, or with resident data, Clusters is still 1.
  EXPECT_EQ(info.Clusters, 1U);
  EXPECT_EQ(info.Deleted, 0);
  EXPECT_EQ(info.DataSize, 0U);

  ASSERT_EQ(m.drive.GetEntryInfo(3, info), ERROR_SUCCESS);
  EXPECT_EQ(info.CreationTime, 0U);
  EXPECT_EQ(info.AccessTime, 0U);
  EXPECT_EQ(info.Clusters, 1U);
}

TEST(NtfsDrive, ReadsFragmentedSparseAndPartlyInitializedData) {
  VolumeBuilder v;
  const Bytes first = Pattern(2 * 4096, 1);
  const Bytes second = Pattern(4096, 2);
  v.SetCluster(40, first);
  v.SetCluster(20, second);
  // Clusters 40-41, a two-cluster hole, then cluster 20 of which 1000 bytes are real.
  const std::uint64_t realSize = 4 * 4096 + 1000;
  // realSize is 4*4096+1000 = 17384 bytes and the last VCN is 4, covering five clusters. Bytes
  // 0-8191 come from clusters 40-41 and bytes 8192-16383 from the hole, as zeros. Bytes
  // 16384-17383 are the first 1000 bytes of cluster 20.
  v.SetRecord(1, RecordBuilder()
                     .FileName(u"frag")
                     .NonResidentData(EncodeRuns({{2, 40}, {2, {}}, {1, 20}}), 0, 4, realSize)
                     .Build());
  // Initialized up to 5000 bytes: the rest reads as zeros even though clusters hold data.
  v.SetCluster(60, Pattern(2 * 4096, 3));
  // Two clusters at 60, VCNs 0-1. The real size is 8000 and the initialized size 5000, so bytes
  // 5000-7999 must read as zeros.
  v.SetRecord(2, RecordBuilder().FileName(u"init").NonResidentData(EncodeRuns({{2, 60}}), 0, 1, 8000, 5000).Build());
  v.SetRecord(3, RecordBuilder().FileName(u"no data").Build());
  MountedVolume m(v.Build());
  ASSERT_EQ(m.mountCode, ERROR_SUCCESS);

  Bytes expected = first;
  // resize pads with 8192 zero bytes, standing for the two-cluster hole.
  expected.resize(4 * 4096);
  expected.insert(expected.end(), second.begin(), second.begin() + 1000);
  std::vector<std::byte> data;
  ASSERT_EQ(m.drive.ReadEntryData(1, data), ERROR_SUCCESS);
  EXPECT_EQ(data, expected);

  Bytes streamed;
  std::size_t chunks = 0;
  ASSERT_EQ(m.drive.ReadEntryData(1, [&](ByteSpan chunk) {
    streamed.insert(streamed.end(), chunk.begin(), chunk.end());
    ++chunks;
    return ERROR_SUCCESS;
  }), ERROR_SUCCESS);
  EXPECT_EQ(streamed, expected);
  // The sink must be called at least three times, once per run, so the data is not handed over as
  // one buffer.
  EXPECT_GE(chunks, 3U);

  Bytes initialized = Slice(Pattern(2 * 4096, 3), 0, 5000);
  // The first 5000 bytes are real, and resize zero-fills the 3000 beyond the initialized size.
  initialized.resize(8000);
  ASSERT_EQ(m.drive.ReadEntryData(2, data), ERROR_SUCCESS);
  EXPECT_EQ(data, initialized);

  ENTRYINFO info;
  ASSERT_EQ(m.drive.GetEntryInfo(1, info), ERROR_SUCCESS);
  EXPECT_EQ(info.DataSize, realSize);
  ASSERT_EQ(m.drive.ReadEntryData(3, data), ERROR_SUCCESS);
  // An entry with no $DATA reads as empty data with success.
  EXPECT_TRUE(data.empty());
}

// The unnamed stream is non-resident, 3000 bytes in cluster 30; Zone.Identifier is a resident
// named stream. ReadEntryData returns only the unnamed one. ListEntryStreams lists it first, as ""
// with its size. ReadEntryStream reaches the named one, and a name with no stream gives
// ERROR_FILE_NOT_FOUND.
TEST(NtfsDrive, NamedStreamsAreReadOnTheirOwn) {
  VolumeBuilder v;
  v.SetCluster(30, Pattern(4096, 4));
  v.SetRecord(1, RecordBuilder()
                     .FileName(u"download.zip")
                     .NonResidentData(EncodeRuns({{1, 30}}), 0, 0, 3000)
                     .ResidentData(ToBytes("[ZoneTransfer]\r\nZoneId=3\r\n"), u"Zone.Identifier")
                     .Build());
  MountedVolume m(v.Build());
  ASSERT_EQ(m.mountCode, ERROR_SUCCESS);
  std::vector<std::byte> data;
  ASSERT_EQ(m.drive.ReadEntryData(1, data), ERROR_SUCCESS);
  EXPECT_EQ(data, Slice(Pattern(4096, 4), 0, 3000));

  std::vector<StreamInfo> streams;
  ASSERT_EQ(m.drive.ListEntryStreams(1, streams), ERROR_SUCCESS);
  ASSERT_EQ(streams.size(), 2U);
  EXPECT_EQ(streams[0].name, "");
  EXPECT_EQ(streams[0].size, 3000U);
  EXPECT_EQ(streams[1].name, "Zone.Identifier");
  Bytes zone;
  ASSERT_EQ(m.drive.ReadEntryStream(1, "Zone.Identifier", [&](ByteSpan chunk) {
    zone.insert(zone.end(), chunk.begin(), chunk.end());
    return ERROR_SUCCESS;
  }), ERROR_SUCCESS);
  EXPECT_EQ(zone, ToBytes("[ZoneTransfer]\r\nZoneId=3\r\n"));
  EXPECT_EQ(m.drive.ReadEntryStream(1, "missing", [](ByteSpan) { return ERROR_SUCCESS; }), ERROR_FILE_NOT_FOUND);
}

// A 4096-byte record spans several sectors, each ending in an update sequence slot, and the
// 3000-byte value crosses some of them. The read must restore the saved bytes at each sector end
// to match the value.
TEST(NtfsDrive, ResidentDataAcrossSectorEndsOfBigRecords) {
  VolumeBuilder v;
  v.clustersPerRecord = -12;
  const Bytes value = Pattern(3000, 5);
  v.SetRecord(1, RecordBuilder(4096).FileName(u"big resident").ResidentData(value).Build());
  MountedVolume m(v.Build());
  ASSERT_EQ(m.mountCode, ERROR_SUCCESS);
  std::vector<std::byte> data;
  ASSERT_EQ(m.drive.ReadEntryData(1, data), ERROR_SUCCESS);
  EXPECT_EQ(data, value);
}

TEST(NtfsDrive, DamagedRunsAndDeviceFailuresAreReported) {
  VolumeBuilder v;
  // Four clusters from cluster 254 run past the volume's end.
  v.SetRecord(1, RecordBuilder().FileName(u"past end").NonResidentData(EncodeRuns({{4, 254}}), 0, 3, 16384).Build());
  // One cluster of 4096 bytes cannot hold the stated 9000, so the runs are too short for the size.
  v.SetRecord(2, RecordBuilder().FileName(u"short runs").NonResidentData(EncodeRuns({{1, 50}}), 0, 0, 9000).Build());
  v.SetRecord(3, RecordBuilder().FileName(u"bad device").NonResidentData(EncodeRuns({{1, 70}}), 0, 0, 100).Build());
  namespace attribute = ntfs_layout::attribute;
  v.SetRecord(4, RecordBuilder()
                     .FileName(u"packed")
                     .NonResidentData(EncodeRuns({{1, 71}}), 0, 0, 100, {}, u"", attribute::kFlagCompressed)
                     .Build());
  v.SetRecord(5, RecordBuilder()
                     .FileName(u"sealed")
                     .NonResidentData(EncodeRuns({{1, 72}}), 0, 0, 100, {}, u"", attribute::kFlagEncrypted)
                     .Build());
  MountedVolume m(v.Build());
  ASSERT_EQ(m.mountCode, ERROR_SUCCESS);
  // Reads of cluster 70, the only cluster of record 3, fail, and that device code comes back as it
  // is.
  m.device.FailReads(70 * 4096, 4096, ERROR_READ_FAULT);
  std::vector<std::byte> data;
  EXPECT_EQ(m.drive.ReadEntryData(1, data), ERROR_FILE_CORRUPT);
  EXPECT_EQ(m.drive.ReadEntryData(2, data), ERROR_FILE_CORRUPT);
  EXPECT_EQ(m.drive.ReadEntryData(3, data), ERROR_READ_FAULT);
  // Compressed data in units no NTFS writes (here 0) and encrypted data are
  // refused, never returned as stored.
  EXPECT_EQ(m.drive.ReadEntryData(4, data), ERROR_COMPRESSED_FILE_NOT_SUPPORTED);
  EXPECT_EQ(m.drive.ReadEntryData(5, data), ERROR_FILE_ENCRYPTED);
  // After the failures, the output vector holds nothing.
  EXPECT_TRUE(data.empty());
  // A stream claiming a huge (sparse) size is refused whole, and streams as far as a sink wants.
  v.SetRecord(6, RecordBuilder().FileName(u"huge").NonResidentData(EncodeRuns({{1ULL << 40, {}}}), 0, (1ULL << 40) - 1, 1ULL << 52).Build());
  MountedVolume huge(v.Build());
  EXPECT_EQ(huge.drive.ReadEntryData(6, data), ERROR_FILE_TOO_LARGE);
  std::uint64_t streamed = 0;
  EXPECT_EQ(huge.drive.ReadEntryData(6, [&streamed](ByteSpan chunk) {
    streamed += chunk.size();
    return streamed >= (8U << 20) ? ERROR_OPERATION_ABORTED : ERROR_SUCCESS;
  }), ERROR_OPERATION_ABORTED);
  // A sink's failure stops the read and comes back unchanged.
  EXPECT_EQ(m.drive.ReadEntryData(2, [](ByteSpan) { return ERROR_DISK_FULL; }), ERROR_FILE_CORRUPT);

  // A device that ends before the volume does: the MFT cannot be read whole.
  VolumeBuilder cut;
  cut.SetRecord(1, RecordBuilder().FileName(u"x").Build());
  Bytes bytes = cut.Build();
  // 4*4096+512 bytes end 512 bytes into cluster 4, where the MFT begins, so only part of its first
  // record lies on the device.
  bytes.resize(4 * 4096 + 512);
  EXPECT_EQ(MountedVolume(bytes).mountCode, ERROR_HANDLE_EOF);
}

// The MFT's $DATA is split by an attribute list. VCNs 0-1 are in record 0, at clusters 4-5,
// holding records 0-7. VCNs 2-3 are in record 3, at clusters 20-21, holding records 8-15. Reading
// any record from 8 up therefore depends on following the list into record 3.
TEST(NtfsDrive, FollowsAttributeListsIntoExtensionRecords) {
  VolumeBuilder v;
  // 16 records of 1024 bytes: the MFT's first half at clusters 4-5, the second at 20-21.
  const Bytes list = AttributeList({ListEntry(types::kStandardInformation, 0, 0), ListEntry(types::kFileName, 0, 0),
                                    ListEntry(types::kData, 0, 0), ListEntry(types::kData, 2, 3)});
  v.SetRecord(0, RecordBuilder()
                     .ResidentAttribute(types::kAttributeList, list)
                     .FileName(u"$MFT", 3)
                     .NonResidentData(EncodeRuns({{2, 4}}), 0, 1, 16 * 1024)
                     .Build());
  // Only the first extent gives a size (16 * 1024); this extent's size fields are zero.
  v.SetRecord(3, RecordBuilder().BaseRecord(0).NonResidentData(EncodeRuns({{2, 20}}), 2, 3, 0).Build());
  // A file whose data lives wholly in extension record 12, and one whose extension was reused.
  const Bytes fileList = AttributeList({ListEntry(types::kFileName, 0, 11), ListEntry(types::kData, 0, 12)});
  v.SetRecord(11,
              RecordBuilder().InUse(false).ResidentAttribute(types::kAttributeList, fileList).FileName(u"big.bin").Build());
  // Record 12 names 11 as its base, so 11's list may take its $DATA.
  v.SetRecord(12, RecordBuilder().BaseRecord(11).NonResidentData(EncodeRuns({{1, 90}}), 0, 0, 4000).Build());
  const Bytes reusedList = ListEntry(types::kData, 0, 12);
  // Record 13's list sends $DATA to record 12, whose base is 11, not 13. The entry is skipped, and
  // 13 reads as empty data.
  v.SetRecord(13, RecordBuilder().ResidentAttribute(types::kAttributeList, reusedList).FileName(u"lost.bin").Build());
  v.SetRecord(15, RecordBuilder().FileName(u"last").Build());
  // A file whose name, too, moved into its extension record.
  const Bytes movedList = AttributeList({ListEntry(types::kStandardInformation, 0, 9), ListEntry(types::kFileName, 0, 10),
                                         ListEntry(types::kData, 0, 10)});
  v.SetRecord(9, RecordBuilder()
                     .InUse(false)
                     .StandardInformation(7, 7, 7, 7)
                     .ResidentAttribute(types::kAttributeList, movedList)
                     .Build());
  // Record 10 carries the name and data for base record 9, while 9 keeps only
  // $STANDARD_INFORMATION. Info for 9 must join both records: the name and size from 10, the
  // creation time 7 from 9.
  v.SetRecord(10, RecordBuilder().InUse(false).BaseRecord(9).FileName(u"moved.bin")
                      .NonResidentData(EncodeRuns({{1, 90}}), 0, 0, 1234).Build());
  v.SetCluster(90, Pattern(4096, 6));
  Bytes bytes = v.Build();
  // Move records 8-15 from their contiguous place (clusters 6-7) to clusters 20-21.
  std::copy_n(bytes.begin() + 6 * 4096, 2 * 4096, bytes.begin() + 20 * 4096);
  std::fill_n(bytes.begin() + 6 * 4096, 2 * 4096, std::byte{0});

  MountedVolume m(bytes);
  ASSERT_EQ(m.mountCode, ERROR_SUCCESS);
  EXPECT_EQ(m.drive.MftLocation().realSize, 16U * 1024);
  ENTRYINFO info;
  ASSERT_EQ(m.drive.GetEntryInfo(15, info), ERROR_SUCCESS);
  EXPECT_EQ(info.FileName, "last");
  ASSERT_EQ(m.drive.GetEntryInfo(11, info), ERROR_SUCCESS);
  EXPECT_EQ(info.FileName, "big.bin");
  EXPECT_EQ(info.DataSize, 4000U);
  std::vector<std::byte> data;
  ASSERT_EQ(m.drive.ReadEntryData(11, data), ERROR_SUCCESS);
  EXPECT_EQ(data, Slice(Pattern(4096, 6), 0, 4000));
  ASSERT_EQ(m.drive.GetEntryInfo(9, info), ERROR_SUCCESS);
  EXPECT_EQ(info.FileName, "moved.bin");
  EXPECT_EQ(info.DataSize, 1234U);
  EXPECT_EQ(info.CreationTime, 7U);
  ASSERT_EQ(m.drive.ReadEntryData(9, data), ERROR_SUCCESS);
  EXPECT_EQ(data, Slice(Pattern(4096, 6), 0, 1234));
  EXPECT_EQ(m.drive.ReadEntryData(13, data), ERROR_SUCCESS);
  EXPECT_TRUE(data.empty()) << "an extension record of another file must not be taken";
}

// Record 11's list names 11 twice and 12 twice, which must be taken once each. It also names 14,
// whose base is 13 and is refused, so 11 reads only cluster 90. Record 13's list names 11, which
// is not 13's extension, so 13 reads as empty data.
TEST(NtfsDrive, AttributeListsThatLoopAreFollowedOnce) {
  VolumeBuilder v;
  // Record 11's list names itself, its extension twice, and an extension of record 13
  // that names 11 back: each record is taken once, and only if it names 11 as its base.
  const Bytes list =
      AttributeList({ListEntry(types::kFileName, 0, 11), ListEntry(types::kData, 0, 11), ListEntry(types::kData, 0, 12),
                     ListEntry(types::kData, 0, 12), ListEntry(types::kData, 1, 14), ListEntry(types::kData, 0, 11)});
  v.SetRecord(11,
              RecordBuilder().InUse(false).ResidentAttribute(types::kAttributeList, list).FileName(u"loop.bin").Build());
  v.SetRecord(12, RecordBuilder().BaseRecord(11).NonResidentData(EncodeRuns({{1, 90}}), 0, 0, 4096).Build());
  const Bytes backList = ListEntry(types::kData, 0, 11);
  v.SetRecord(13, RecordBuilder().ResidentAttribute(types::kAttributeList, backList).FileName(u"other").Build());
  v.SetRecord(14, RecordBuilder().BaseRecord(13).NonResidentData(EncodeRuns({{1, 91}}), 1, 1, 0).Build());
  v.SetCluster(90, Pattern(4096, 8));
  v.SetCluster(91, Pattern(4096, 9));
  MountedVolume m(v.Build());
  ASSERT_EQ(m.mountCode, ERROR_SUCCESS);
  std::vector<std::byte> data;
  ASSERT_EQ(m.drive.ReadEntryData(11, data), ERROR_SUCCESS);
  EXPECT_EQ(data, Pattern(4096, 8));
  ASSERT_EQ(m.drive.ReadEntryData(13, data), ERROR_SUCCESS);
  EXPECT_TRUE(data.empty());
}

}  // namespace
}  // namespace velmora

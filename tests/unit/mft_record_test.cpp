/*
 * Checks how CMFTRecord parses one file record built by RecordBuilder. SetGeometry comes first,
 * then Parse takes the bytes and a DataMode, and the accessors report the chosen name, the
 * standard information, any damage and the streams. A bad header or bad geometry is refused with
 * ERROR_INVALID_PARAMETER. Damage inside the attribute chain is tolerated instead: what came
 * before it is kept and Damaged() is set. kSizesOnly keeps stream sizes without run lists, while
 * kDescribe keeps the run lists, and ReadUnnamed feeds the unnamed stream through StreamReader to
 * check its bytes.
 */
#include "ntfs/mft_record.h"

#include <gtest/gtest.h>

#include "ntfs/stream_reader.h"
#include "ntfs_builder.h"
#include "platform/utf16.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::EncodeRuns;
using testing::RecordBuilder;
using testing::ToBytes;

// The record's chosen file name, converted from UTF-16 units to UTF-8 so it compares with string
// literals.
std::string NameOf(const CMFTRecord& record) { return Utf16LeToUtf8(record.FileNameUnits()); }

using DataMode = CMFTRecord::DataMode;

// Sets the record size to the buffer's length and the cluster size to 4096. The geometry result is
// only EXPECTed, so a refused size still goes on to Parse.
ResultCode ParseWith(CMFTRecord& record, const Bytes& bytes, DataMode mode) {
  EXPECT_EQ(record.SetGeometry(static_cast<std::uint32_t>(bytes.size()), 4096), ERROR_SUCCESS);
  return record.Parse(bytes, mode);
}

// The unnamed stream's bytes, as a parsed record describes them, read from `device`.
ResultCode ReadUnnamed(const CMFTRecord& record, RawDevice& device, Bytes& bytes) {
  // Cleared first, so a vector reused across calls holds only the latest call's bytes.
  bytes.clear();
  // The tests hand this an empty MemoryDevice and read only resident streams, whose bytes come
  // from the record itself.
  StreamReader reader(VolumeGeometry{&device, 0, 4096, 64, {}});
  // UnnamedStream() is dereferenced unchecked, so callers need a record that has one. Each chunk
  // is appended, and the callback returns ERROR_SUCCESS for it.
  return reader.Read(*record.UnnamedStream(), [&bytes](ByteSpan chunk) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return ERROR_SUCCESS;
  });
}

// Each case spoils one header rule of an otherwise valid record, and every case must be refused
// under the same 1024/4096 geometry.
TEST(MftRecord, RefusesWhatIsNotAFileRecord) {
  namespace rec = ntfs_layout::record;
  const Bytes good = RecordBuilder().FileName(u"a").Build(false);
  // Copies `good` and overwrites one little-endian field 2 or 4 bytes wide. Any other width
  // returns the copy unchanged.
  const auto changed = [&good](std::size_t offset, std::uint32_t value, std::size_t width) {
    Bytes bytes = good;
    if (width == 2) testing::Put16(bytes, offset, static_cast<std::uint16_t>(value));
    if (width == 4) testing::Put32(bytes, offset, value);
    return bytes;
  };
  // Read from the untouched record, so the last case can set the first attribute's offset exactly
  // at the end of the bytes in use, which must also be refused.
  const std::uint32_t inUse = *ReadU32(good, rec::kBytesInUse);
  const std::pair<const char*, Bytes> cases[] = {
      {"zeros", Bytes(1024)},
      {"BAAD signature", changed(rec::kSignature, 0x44414142, 4)},
      {"shorter than a record", Bytes(good.begin(), good.begin() + 1000)},
      {"nothing", Bytes{}},
      {"bytes allocated not the record's size", changed(rec::kBytesAllocated, 512, 4)},
      {"bytes in use past the record", changed(rec::kBytesInUse, 1032, 4)},
      {"first attribute inside the header", changed(rec::kFirstAttributeOffset, rec::kSequenceNumber, 2)},
      {"first attribute past the bytes in use", changed(rec::kFirstAttributeOffset, inUse, 2)},
  };
  for (const auto& [what, bytes] : cases) {
    CMFTRecord record;
    // A fresh record each time, so no case sees state left by an earlier Parse.
    ASSERT_EQ(record.SetGeometry(1024, 4096), ERROR_SUCCESS);
    EXPECT_EQ(record.Parse(bytes, DataMode::kSizesOnly), ERROR_INVALID_PARAMETER) << what;
  }
  // The header parser accepts the unspoiled record and reports the same bytes in use. So the cases
  // fail on their own change, not on the base record.
  EXPECT_EQ(ParseRecordHeader(good)->bytesInUse, inUse);
}

// SetGeometry accepts a record size of 2, which is too small for the header. Parse must then
// refuse in both modes instead of reading header fields that size cannot hold.
TEST(MftRecord, ARecordSizeBelowTheHeaderIsRefusedNotRead) {
  const Bytes bytes = RecordBuilder().FileName(u"a").Build(false);
  CMFTRecord record;
  ASSERT_EQ(record.SetGeometry(2, 4096), ERROR_SUCCESS);
  for (const auto mode : {DataMode::kSizesOnly, DataMode::kDescribe}) {
    EXPECT_EQ(record.Parse(bytes, mode), ERROR_INVALID_PARAMETER);
  }
}

TEST(MftRecord, GeometryRefusesZeroAndOddSizes) {
  const struct {
    std::uint32_t recordSize, clusterSize;
    ResultCode expected;
  } cases[] = {{1024, 4096, ERROR_SUCCESS}, {0, 4096, ERROR_INVALID_PARAMETER}, {1023, 4096, ERROR_INVALID_PARAMETER},
               {1024, 0, ERROR_INVALID_PARAMETER}, {1024, 4097, ERROR_INVALID_PARAMETER}};
  for (const auto& c : cases) {
    CMFTRecord record;
    EXPECT_EQ(record.SetGeometry(c.recordSize, c.clusterSize), c.expected) << c.recordSize << "/" << c.clusterSize;
    // A refused geometry leaves RecordSize() at kUnsetRecordSize; the refused sizes are zero, 1023
    // and 4097.
    if (c.expected != ERROR_SUCCESS) {
      EXPECT_EQ(record.RecordSize(), CMFTRecord::kUnsetRecordSize);
    }
  }
}

// In these cases namespace 2 marks the DOS name. A name of any other namespace wins over it
// whatever the order, and even when it is shorter, as "a.b" against "ABCDEFGH.TXT" shows.
TEST(MftRecord, LongNameWinsOverDosNameInEitherOrder) {
  const struct {
    const char* what;
    RecordBuilder record;
    const char* expected;
  } cases[] = {
      {"long then DOS", RecordBuilder().FileName(u"Holiday Photos Summer.jpg", 1).FileName(u"HOLIDA~1.JPG", 2),
       "Holiday Photos Summer.jpg"},
      {"DOS then long", RecordBuilder().FileName(u"HOLIDA~1.JPG", 2).FileName(u"Holiday Photos Summer.jpg", 1),
       "Holiday Photos Summer.jpg"},
      {"DOS then POSIX", RecordBuilder().FileName(u"AB~1", 2).FileName(u"ab:c", 0), "ab:c"},
      {"only DOS", RecordBuilder().FileName(u"HOLIDA~1.JPG", 2), "HOLIDA~1.JPG"},
      {"short long name before longer DOS", RecordBuilder().FileName(u"a.b", 1).FileName(u"ABCDEFGH.TXT", 2), "a.b"},
  };
  for (const auto& c : cases) {
    CMFTRecord record;
    ASSERT_EQ(ParseWith(record, c.record.Build(false), DataMode::kSizesOnly), ERROR_SUCCESS) << c.what;
    EXPECT_EQ(NameOf(record), c.expected) << c.what;
  }
}

// The 255-unit name converts whole, with a two-byte and a three-byte character at its ends. A
// surrogate pair becomes one four-byte character. Each unpaired surrogate, whether high, low or at
// the end, becomes U+FFFD.
TEST(MftRecord, NamesConvertWholeToUtf8) {
  std::u16string longest(255, u'x');
  longest[0] = u'\u00E9';  // é
  longest[254] = u'\u65E5';  // 日
  const struct {
    std::u16string name;
    std::string expected;
  } cases[] = {
      {longest, "\xC3\xA9" + std::string(253, 'x') + "\xE6\x97\xA5"},
      {u"smile \xD83D\xDE00.txt", "smile \xF0\x9F\x98\x80.txt"},
      {u"lone \xD800 high", "lone \xEF\xBF\xBD high"},
      {u"lone \xDC00", "lone \xEF\xBF\xBD"},
      {u"end \xD83D", "end \xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    CMFTRecord record;
    ASSERT_EQ(ParseWith(record, RecordBuilder().FileName(c.name).Build(false), DataMode::kSizesOnly), ERROR_SUCCESS);
    EXPECT_EQ(NameOf(record), c.expected);
  }
}

TEST(MftRecord, ValuesThatDoNotFitAreCutOrRefused) {
  // $STANDARD_INFORMATION shorter than 40 bytes: what is there is kept, the rest is zero.
  CMFTRecord shortInfo;
  // The creation and modification times fit in the short value and come back as 11 and 22. The
  // values passed for the later fields lie past its end and read as 0.
  ASSERT_EQ(ParseWith(shortInfo, RecordBuilder().StandardInformation(11, 22, 33, 44, 0x10).Build(false),
                      DataMode::kSizesOnly),
            ERROR_SUCCESS);
  EXPECT_EQ(shortInfo.StandardInfo().creationTime, 11U);
  EXPECT_EQ(shortInfo.StandardInfo().modificationTime, 22U);
  EXPECT_EQ(shortInfo.StandardInfo().mftChangeTime, 0U);
  EXPECT_EQ(shortInfo.StandardInfo().fileAttributes, 0U);

  namespace fn = ntfs_layout::file_name;
  // A $FILE_NAME value longer than its name is read to the name's end only.
  RecordBuilder big(4096);
  // A 1500-byte value in a 4096-byte record, zero except for a name length of 1 and a single 'q'.
  // Parsing must take that one unit as the name and not the bytes after it.
  Bytes value(1500);
  value[fn::kNameLength] = std::byte{1};
  value[fn::kName] = std::byte{'q'};
  big.ResidentAttribute(ntfs_layout::attribute_type::kFileName, value);
  CMFTRecord cut;
  ASSERT_EQ(ParseWith(cut, big.Build(false), DataMode::kSizesOnly), ERROR_SUCCESS);
  EXPECT_EQ(NameOf(cut), "q");

  // A name length past its value is ignored.
  Bytes overlong(fn::kName + 2);
  // The value has room for one name unit but claims 200. The parse still succeeds, yet no name is
  // kept.
  overlong[fn::kNameLength] = std::byte{200};
  CMFTRecord ignored;
  ASSERT_EQ(ParseWith(ignored, RecordBuilder().ResidentAttribute(ntfs_layout::attribute_type::kFileName, overlong).Build(false), DataMode::kSizesOnly),
            ERROR_SUCCESS);
  EXPECT_FALSE(ignored.HasFileName());
}

TEST(MftRecord, AttributeChainIsBoundedByTheRecord) {
  // The second attribute claims a length past the record end: the walk stops
  // there, keeps what came before, and reports damage.
  Bytes record = RecordBuilder().FileName(u"kept").ResidentData(ToBytes("abc")).Build(false);
  const std::size_t first = *ReadU16(record, ntfs_layout::record::kFirstAttributeOffset);
  // An attribute's 32-bit length sits 4 bytes past its start, so adding it to `first` gives the
  // start of the attribute after the first.
  const std::size_t second = first + *ReadU32(record, first + 4);
  // 65536 is larger than the whole record, so this length cannot fit.
  testing::Put32(record, second + 4, 0x10000);
  CMFTRecord parsed;
  ASSERT_EQ(ParseWith(parsed, record, DataMode::kDescribe), ERROR_SUCCESS);
  EXPECT_EQ(NameOf(parsed), "kept");
  // The name parsed before the bad length survives, while the stream after it is dropped.
  EXPECT_TRUE(parsed.Damaged());
  EXPECT_EQ(parsed.UnnamedStream(), nullptr);

  // Attributes past the bytes in use are not read.
  Bytes shortened = RecordBuilder().FileName(u"kept").ResidentData(ToBytes("abc")).Build(false);
  // The bytes in use now end 8 bytes into the second attribute, covering only its type and length
  // fields, so the chain stops there.
  testing::Put32(shortened, ntfs_layout::record::kBytesInUse, static_cast<std::uint32_t>(second + 8));
  CMFTRecord bounded;
  ASSERT_EQ(ParseWith(bounded, shortened, DataMode::kSizesOnly), ERROR_SUCCESS);
  EXPECT_EQ(NameOf(bounded), "kept");
  EXPECT_TRUE(bounded.Damaged());
  EXPECT_EQ(bounded.UnnamedStream(), nullptr);

  // A resident value whose offset points past its attribute is refused.
  Bytes badValue = RecordBuilder().ResidentData(ToBytes("abc")).Build(false);
  // `first` is reused from the earlier record, so both records must place their first attribute at
  // the same offset. Describing the record still succeeds; the bad value offset is refused only
  // when the stream is read.
  testing::Put16(badValue, first + ntfs_layout::attribute::kValueOffset, 0x3F0);
  CMFTRecord refused;
  MemoryDevice device;
  ASSERT_EQ(ParseWith(refused, badValue, DataMode::kDescribe), ERROR_SUCCESS);
  Bytes data;
  EXPECT_EQ(ReadUnnamed(refused, device, data), ERROR_FILE_CORRUPT);
}

TEST(MftRecord, DirectoryWalkStopsAtIndexRoot) {
  const Bytes record = RecordBuilder().Directory(true).FileName(u"dir", 1, ntfs_layout::file_attribute::kDirectoryIndex).IndexRoot()
                           .ResidentData(ToBytes("never seen")).Build(false);
  CMFTRecord parsed;
  ASSERT_EQ(ParseWith(parsed, record, DataMode::kDescribe), ERROR_SUCCESS);
  // The $DATA added after $INDEX_ROOT is never reached, so no unnamed stream is reported. Flag
  // value 2 in the header reflects Directory(true).
  EXPECT_EQ(parsed.UnnamedStream(), nullptr);
  EXPECT_EQ(parsed.Flags() & 2, 2);
}

TEST(MftRecord, DataMeansTheUnnamedStream) {
  const Bytes record = RecordBuilder()
                           .InUse(false)
                           .ResidentData(ToBytes("0123456789"))
                           .ResidentData(ToBytes("[ZoneTransfer]ZoneId=3"), u"Zone.Identifier")
                           .ResidentData({}, u"empty")
                           .Build(false);
  CMFTRecord parsed;
  MemoryDevice device;
  ASSERT_EQ(ParseWith(parsed, record, DataMode::kDescribe), ERROR_SUCCESS);
  // A record that is not in use still parses, and its unnamed stream still reads.
  EXPECT_EQ(parsed.InUse(), 0);
  Bytes data;
  ASSERT_EQ(ReadUnnamed(parsed, device, data), ERROR_SUCCESS);
  EXPECT_EQ(data, ToBytes("0123456789"));
  // All three $DATA attributes are listed. Index 1 is the named Zone.Identifier stream, whose
  // 22-byte size is the length of its text.
  ASSERT_EQ(parsed.Streams().size(), 3U);
  EXPECT_EQ(Utf16LeToUtf8(parsed.Streams()[1].name), "Zone.Identifier");
  EXPECT_EQ(parsed.Streams()[1].Size(), 22U);
  EXPECT_EQ(parsed.Streams()[2].Size(), 0U);
  // An empty named stream still has an extent.
  EXPECT_NE(parsed.Streams()[2].FirstExtent(), nullptr);

  CMFTRecord empty;
  ASSERT_EQ(ParseWith(empty, RecordBuilder().ResidentData({}).Build(false), DataMode::kDescribe), ERROR_SUCCESS);
  ASSERT_NE(empty.UnnamedStream(), nullptr);
  // An empty unnamed stream exists and reads as zero bytes; ReadUnnamed clears the leftover `data`
  // first.
  ASSERT_EQ(ReadUnnamed(empty, device, data), ERROR_SUCCESS);
  EXPECT_TRUE(data.empty());
}

TEST(MftRecord, OnlyDescribingKeepsTheRunLists) {
  const Bytes record = RecordBuilder().NonResidentData(EncodeRuns({{4, 10}}), 0, 3, 16000).Build(false);
  CMFTRecord skipped;
  ASSERT_EQ(ParseWith(skipped, record, DataMode::kSizesOnly), ERROR_SUCCESS);
  // kSizesOnly still reports the 16000-byte size but leaves the run list empty.
  EXPECT_EQ(skipped.UnnamedStream()->Size(), 16000U);
  EXPECT_TRUE(skipped.UnnamedStream()->FirstExtent()->runList.empty());

  CMFTRecord described;
  ASSERT_EQ(ParseWith(described, record, DataMode::kDescribe), ERROR_SUCCESS);
  const Bytes runs = EncodeRuns({{4, 10}});
  const Bytes& kept = described.UnnamedStream()->FirstExtent()->runList;  // to the attribute's end
  // The kept bytes can run on to the attribute's end, so only the first runs.size() bytes are
  // compared. std::min keeps the slice inside `kept` if it is shorter.
  EXPECT_EQ(Bytes(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(std::min(kept.size(), runs.size()))), runs);
}

}  // namespace
}  // namespace velmora

// Compressed streams read through StreamReader, over a small volume in
// memory with 512-byte clusters: compression units of 16 clusters (8 KiB).
#include "ntfs/compressed_stream_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "faulty_device.h"
#include "lznt1_builder.h"
#include "ntfs/layout.h"
#include "ntfs/stream_reader.h"
#include "ntfs_builder.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::FaultyDevice;
using testing::EncodeRuns;
using testing::Join;
using testing::Pattern;
using testing::Run;
using testing::Slice;

// Runs can cover the whole volume here, 64 clusters of 512 bytes; a compression unit of 16
// clusters is 8192 bytes.
constexpr std::uint32_t kCluster = 512;
constexpr std::uint64_t kUnit = 16 * kCluster;
constexpr std::uint64_t kClusters = 64;
constexpr std::uint16_t kCompressed = ntfs_layout::attribute::kFlagCompressed;

// One compressed unit: a compressed chunk of 4096 bytes (16 literals repeated
// by one back-reference) and a stored chunk of 600, then the end header.
// It takes 2 clusters and decodes to kDecoded, zeros after.
const Bytes kPacked = Join({testing::ChunkTokens().Literals("0123456789abcdef").Reference(0xFFED).Chunk(),
                            testing::StoredChunk(Pattern(600, 9)), testing::LittleEndian16(0)});
// 256 copies of the 16 literals make the 4096 bytes of the compressed chunk. The 600 stored bytes
// bring it to 4696, and resize pads it with zeros to 8192.
Bytes Decoded() {
  Bytes unit;
  for (int i = 0; i < 256; ++i) {
    const Bytes part = testing::TextBytes("0123456789abcdef");
    unit.insert(unit.end(), part.begin(), part.end());
  }
  const Bytes tail = Pattern(600, 9);
  unit.insert(unit.end(), tail.begin(), tail.end());
  unit.resize(kUnit);
  return unit;
}

// A 64-cluster volume of pattern bytes with kPacked written three times over it. Clusters 10-11
// hold it whole, and clusters 40 and 12 hold its first and second halves.
struct Volume {
  Volume() {
    Bytes bytes = Pattern(kClusters * kCluster, 1);
    // The packed unit whole at clusters 10-11, and split: first cluster at 40, second at 12.
    Place(bytes, 10 * kCluster, kPacked);
    Place(bytes, 40 * kCluster, Slice(kPacked, 0, kCluster));
    Place(bytes, 12 * kCluster, Slice(kPacked, kCluster, kPacked.size() - kCluster));
    device = MemoryDevice(std::move(bytes));
  }
  static void Place(Bytes& bytes, std::size_t at, const Bytes& value) {
    std::copy(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  Bytes Clusters(std::uint64_t lcn, std::uint64_t count) {
    return Slice(device.Bytes(), lcn * kCluster, count * kCluster);
  }
  // Builds a new StreamReader over the volume for each read and appends every chunk to out,
  // keeping the largest chunk size when one is asked for. The sink always returns ERROR_SUCCESS,
  // so only the reader's own errors end the read.
  ResultCode Read(const DataStream& stream, Bytes& out, std::size_t* largestChunk = nullptr) {
    out.clear();
    StreamReader reader(VolumeGeometry{&device, 0, kCluster, kClusters, {}});
    return reader.Read(stream, [&](ByteSpan chunk) {
      if (largestChunk != nullptr) *largestChunk = std::max(*largestChunk, chunk.size());
      out.insert(out.end(), chunk.begin(), chunk.end());
      return ERROR_SUCCESS;
    });
  }
  MemoryDevice device;
};

// Wraps the runs in a single extent. unitShift is a power of two in clusters, so 4 gives 16
// clusters per unit. lastVcn is the total run length less one: for kFourUnits that is
// 2+14+16+16+1+1+14 = 64 clusters, so VCN 63.
DataStream CompressedStream(const std::vector<Run>& runs, std::uint64_t realSize,
                            std::optional<std::uint64_t> initializedSize = {}, std::uint8_t unitShift = 4,
                            std::uint16_t flags = kCompressed) {
  DataExtent extent;
  extent.flags = flags;
  extent.compressionUnit = unitShift;
  extent.realSize = realSize;
  // Without an explicit value, the whole real size counts as initialized.
  extent.initializedSize = initializedSize.value_or(realSize);
  extent.runList = EncodeRuns(runs);
  for (const Run& run : runs) extent.lastVcn += run.length;
  --extent.lastVcn;
  DataStream stream;
  stream.extents.push_back(extent);
  return stream;
}

// Unit 0 compressed, unit 1 stored, unit 2 sparse, unit 3 (partial)
// compressed in two fragments that lie apart on the volume.
const std::vector<Run> kFourUnits = {{2, 10}, {14, {}}, {16, 20}, {16, {}}, {1, 40}, {1, 12}, {14, {}}};

TEST(CompressedStreamReader, ReadsEachUnitAsItsRunsSayItIsStored) {
  Volume v;
  const Bytes decoded = Decoded();
  Bytes data;
  std::size_t largestChunk = 0;
  ASSERT_EQ(v.Read(CompressedStream(kFourUnits, 3 * kUnit + 5000), data, &largestChunk), ERROR_SUCCESS);
  // Unit 1 is copied raw from clusters 20-35 and unit 2 comes back as zeros. The real size cuts
  // unit 3, decoded from its two fragments, to 5000 bytes.
  EXPECT_EQ(data, Join({decoded, v.Clusters(20, 16), Bytes(kUnit), Slice(decoded, 0, 5000)}));
  // Chunks handed to the sink never span more than one compression unit.
  EXPECT_LE(largestChunk, kUnit);
}

TEST(CompressedStreamReader, BytesPastTheInitializedSizeAreZerosAndNotRead) {
  Volume v;
  // Reading the last unit's clusters would fail.
  v.device.FailReads(40 * kCluster, kCluster, ERROR_READ_FAULT);
  Bytes data;
  // The initialized size of kUnit + 100 ends 100 bytes into unit 1, so unit 3 at byte 24576 is
  // never read and the failing cluster 40 goes untouched.
  ASSERT_EQ(v.Read(CompressedStream(kFourUnits, 3 * kUnit + 5000, kUnit + 100), data), ERROR_SUCCESS);
  // 8192 + 100 + (16384 - 100 + 5000) makes up the full real size of 3 * 8192 + 5000 zero-padded
  // bytes.
  EXPECT_EQ(data, Join({Decoded(), Slice(v.Clusters(20, 1), 0, 100), Bytes(2 * kUnit - 100 + 5000)}));
}

TEST(CompressedStreamReader, RunsEndingInsideTheLastUnitHoldItAsStored) {
  Volume v;
  Bytes data;
  // The runs hold 18 clusters, and 8192 + 700 = 8892 bytes need exactly 18 clusters of 512. The
  // second unit ends without a sparse run, so its two clusters are read as stored bytes.
  ASSERT_EQ(v.Read(CompressedStream({{16, 20}, {2, 40}}, kUnit + 700), data), ERROR_SUCCESS);
  EXPECT_EQ(data, Join({v.Clusters(20, 16), Slice(v.Clusters(40, 2), 0, 700)}));
}

// Resident data comes back as is, even with the compressed flag set.
TEST(CompressedStreamReader, ResidentDataIsReturnedAsStored) {
  Volume v;
  DataExtent extent;
  extent.resident = true;
  extent.flags = kCompressed;
  extent.residentValue = testing::TextBytes("small file in a compressed folder");
  extent.residentLength = extent.residentValue.size();
  DataStream stream;
  stream.extents.push_back(extent);
  Bytes data;
  ASSERT_EQ(v.Read(stream, data), ERROR_SUCCESS);
  EXPECT_EQ(data, extent.residentValue);
}

// The cases cover, in order: unit shifts of 0 and 5; an encrypted stream; 16 clusters (8192 bytes)
// for 8193 bytes; a sparse cluster before a stored one; a run reaching cluster 64 of a 64-cluster
// volume; a pattern cluster read as LZNT1; and a run over the failing cluster 50.
TEST(CompressedStreamReader, RefusesWhatItCannotReadFaithfully) {
  const std::uint16_t kEncrypted = ntfs_layout::attribute::kFlagEncrypted;
  const struct {
    const char* what;
    DataStream stream;
    ResultCode code;
  } cases[] = {
      {"compression unit 0", CompressedStream({{2, 10}, {14, {}}}, 1000, {}, 0),
       ERROR_COMPRESSED_FILE_NOT_SUPPORTED},
      {"compression unit of 32 clusters", CompressedStream({{2, 10}, {30, {}}}, 1000, {}, 5),
       ERROR_COMPRESSED_FILE_NOT_SUPPORTED},
      {"encrypted as well", CompressedStream({{2, 10}, {14, {}}}, 1000, {}, 4, kCompressed | kEncrypted),
       ERROR_FILE_ENCRYPTED},
      {"runs short of the real size", CompressedStream({{2, 10}, {14, {}}}, kUnit + 1), ERROR_FILE_CORRUPT},
      {"stored cluster after a sparse one", CompressedStream({{1, {}}, {1, 10}, {14, {}}}, 1000),
       ERROR_FILE_CORRUPT},
      {"cluster past the volume", CompressedStream({{2, kClusters - 1}, {14, {}}}, 1000), ERROR_FILE_CORRUPT},
      // A stored cluster of pattern bytes read as LZNT1.
      {"unit that is not LZNT1", CompressedStream({{1, 30}, {15, {}}}, 1000), ERROR_FILE_CORRUPT},
      {"device failure", CompressedStream({{2, 50}, {14, {}}}, 1000), ERROR_READ_FAULT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Volume v;
    // Every case gets a fresh volume with cluster 50 failing, and only the device-failure case has
    // runs that reach it.
    v.device.FailReads(50 * kCluster, kCluster, ERROR_READ_FAULT);
    Bytes data;
    EXPECT_EQ(v.Read(c.stream, data), c.code);
  }
}

TEST(CompressedStreamReader, UnreadableSectorsCostAWholeCompressedUnitButOnlyTheirOwnBytesOfAStoredOne) {
  Volume v;
  // A sector of unit 0's packed data, and one in the middle of stored unit 1.
  FaultyDevice faulty(v.device);
  // Cluster 11 is the second cluster of unit 0's packed data. Cluster 25 is the sixth of stored
  // unit 1, which starts at cluster 20.
  faulty.FailRange(11 * kCluster, kCluster).FailRange(25 * kCluster, kCluster);
  StreamReader reader(VolumeGeometry{&faulty, 0, kCluster, kClusters, {}}, UnreadableSectors::kZeroFill);
  Bytes data;
  ASSERT_EQ(reader.Read(CompressedStream(kFourUnits, 3 * kUnit + 5000), [&data](ByteSpan chunk) {
    data.insert(data.end(), chunk.begin(), chunk.end());
    return ERROR_SUCCESS;
  }), ERROR_SUCCESS);
  Bytes stored = v.Clusters(20, 16);
  // Only cluster 25's 512 bytes of the stored unit are zeroed, at index 5 of its 16 clusters.
  std::fill(stored.begin() + 5 * kCluster, stored.begin() + 6 * kCluster, std::byte{0});
  EXPECT_EQ(data, Join({Bytes(kUnit), stored, Bytes(kUnit), Slice(Decoded(), 0, 5000)}));
  // The loss is all of unit 0, 8192 bytes, plus one 512-byte cluster of unit 1.
  EXPECT_EQ(reader.Summary().unreadableBytes, kUnit + kCluster);
}

TEST(CompressedStreamReader, SinkErrorStopsTheRead) {
  Volume v;
  StreamReader reader(VolumeGeometry{&v.device, 0, kCluster, kClusters, {}});
  int calls = 0;
  EXPECT_EQ(reader.Read(CompressedStream(kFourUnits, 3 * kUnit), [&calls](ByteSpan) {
    ++calls;
    return ERROR_OPERATION_ABORTED;
  }), ERROR_OPERATION_ABORTED);
  // The sink's error on the first chunk comes back from Read, and no later chunk is delivered.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace velmora

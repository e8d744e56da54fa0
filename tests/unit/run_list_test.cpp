/*
 * Checks the run-list decoder and the run map built on top of it. DecodeRunList turns an NTFS run
 * list into DataRun values, each given as first VCN, length, LCN and a sparse flag. It must reject
 * any list whose header widths, lengths, end byte or cluster arithmetic are invalid.
 * RunMap::Decode joins the run lists of a stream's extents into one VCN map. Find then classifies
 * any VCN as stored, sparse, off the volume or unmapped. StreamOf builds the extents from
 * testing::EncodeRuns, so these tests do not depend on hand-written bytes.
 */
#include "ntfs/run_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "ntfs/data_stream.h"
#include "ntfs/run_map.h"
#include "ntfs_builder.h"

namespace velmora {
namespace {

using testing::Bytes;

// Each int becomes one std::byte, so the cases can be written as plain hex values.
Bytes Of(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) b.push_back(static_cast<std::byte>(v));
  return b;
}

// Each header byte gives the offset width in its high nibble and the length width in its low
// nibble. In the second case, 0x21 reads length 4 and offset 0x0090 = 144. Then 0x11 reads 0x80 as
// -128, so the second run starts at 144 - 128 = 16. A header with no offset field is sparse and
// leaves the base LCN where it was, so the third sparse-case run lands at 32 + 1 = 33.
TEST(RunList, DecodesRelativeSignedOffsets) {
  struct Case {
    const char* what;
    Bytes list;
    std::vector<DataRun> runs;
  };
  const std::vector<Case> cases = {
      {"forward then back 256", Of({0x21, 0x10, 0x00, 0x01, 0x21, 0x08, 0x00, 0xFF, 0x00}),
       {{0, 16, 256, false}, {16, 8, 0, false}}},
      {"single negative byte", Of({0x21, 0x04, 0x90, 0x00, 0x11, 0x04, 0x80, 0x00}),
       {{0, 4, 144, false}, {4, 4, 16, false}}},
      {"sparse run has no offset", Of({0x11, 0x02, 0x20, 0x01, 0x05, 0x11, 0x01, 0x01, 0x00}),
       {{0, 2, 32, false}, {2, 5, 0, true}, {7, 1, 33, false}}},
      {"eight-byte length", Of({0x08, 1, 0, 0, 0, 0, 0, 0, 0, 0x00}), {{0, 1, 0, true}}},
      {"empty list", Of({0x00}), {}},
  };
  for (const Case& c : cases) {
    std::vector<DataRun> runs;
    // The second argument is passed as 0 throughout.
    EXPECT_EQ(DecodeRunList(c.list, 0, runs), ERROR_SUCCESS) << c.what;
    EXPECT_EQ(runs, c.runs) << c.what;
  }
}

TEST(RunList, RefusesDamagedLists) {
  // In the negative case, LCN 5 plus the signed offset 0xF0 (-16) gives -11. In the VCN case, a
  // run of 2^64 - 1 clusters followed by one more cluster wraps the VCN total. In the cluster
  // case, a large positive offset plus 0x7F overflows the LCN.
  const std::pair<const char*, Bytes> cases[] = {
      {"length field wider than 8", Of({0x19, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x00})},
      {"offset field wider than 8", Of({0x91, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x00})},
      {"zero-width length", Of({0x10, 0x05, 0x00})},
      {"zero length", Of({0x11, 0x00, 0x05, 0x00})},
      {"no end byte", Of({0x11, 0x01, 0x05})},
      {"fields cut off", Of({0x21, 0x01})},
      {"cluster number below zero", Of({0x11, 0x01, 0x05, 0x11, 0x01, 0xF0, 0x00})},
      {"VCN overflow", Of({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x00})},
      {"cluster number overflow", Of({0x81, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x11, 0x01, 0x7F,
                                      0x00})},
  };
  for (const auto& [what, list] : cases) {
    std::vector<DataRun> runs;
    EXPECT_EQ(DecodeRunList(list, 0, runs), ERROR_FILE_CORRUPT) << what;
  }
}

// One extent per entry of `extents`: its first VCN, last VCN and runs.
DataStream StreamOf(const std::vector<std::tuple<std::uint64_t, std::uint64_t, std::vector<testing::Run>>>& extents) {
  DataStream stream;
  for (const auto& [firstVcn, lastVcn, runs] : extents) {
    DataExtent extent;
    extent.firstVcn = firstVcn;
    extent.lastVcn = lastVcn;
    extent.runList = testing::EncodeRuns(runs);
    stream.extents.push_back(extent);
  }
  return stream;
}

TEST(RunList, MapsVcnsThroughStoredRunsOnly) {
  RunMap map;
  // The runs are 4 clusters at LCN 100, 2 sparse clusters, then 3 clusters at LCN 50. So VCNs 0-3
  // map to 100-103, VCNs 4-5 are sparse, and VCNs 6-8 map to 50-52. VCN 9 lies past the extent.
  ASSERT_EQ(RunMap::Decode(StreamOf({{0, 8, {{4, 100}, {2, {}}, {3, 50}}}}), 0, map), ERROR_SUCCESS);
  const auto lcnOf = [&map](std::uint64_t vcn) {
    const VcnPlace place = map.Find(vcn);
    return place.kind == VcnPlace::Kind::kStored ? std::optional<std::uint64_t>(place.lcn) : std::nullopt;
  };
  EXPECT_EQ(lcnOf(3), 103U);
  EXPECT_EQ(lcnOf(7), 51U);
  EXPECT_FALSE(lcnOf(5));
  EXPECT_FALSE(lcnOf(9));
}

TEST(RunList, AStreamsExtentsJoinInVcnOrderWithinTheirLastVcns) {
  RunMap map;
  // Extension records may come in any order.
  ASSERT_EQ(RunMap::Decode(StreamOf({{4, 5, {{2, 30}}}, {0, 3, {{4, 10}}}}), 0, map), ERROR_SUCCESS);
  EXPECT_EQ(map.Runs(), (std::vector<DataRun>{{0, 4, 10, false}, {4, 2, 30, false}}));
  // Six VCNs: 4 from the first extent plus 2 from the second.
  EXPECT_EQ(map.VcnCount(), 6U);
  const std::pair<const char*, DataStream> refused[] = {
      {"a gap between extents", StreamOf({{0, 3, {{4, 10}}}, {5, 6, {{2, 30}}}})},
      {"extents that overlap", StreamOf({{0, 3, {{4, 10}}}, {3, 4, {{2, 30}}}})},
      {"runs past the extent's last VCN", StreamOf({{0, 2, {{4, 10}}}})},
      {"no extent from VCN 0", StreamOf({{1, 2, {{2, 10}}}})},
  };
  for (const auto& [what, stream] : refused) EXPECT_EQ(RunMap::Decode(stream, 0, map), ERROR_FILE_CORRUPT) << what;
}

TEST(RunList, ARunThatLeavesTheVolumeIsDamageWhereverItIsLookedUp) {
  RunMap map;
  // On a 100-cluster volume, the third run covers LCNs 98-101, so VCNs 6-9 reach past the volume's
  // end. VCN 3 is the last cluster of the first run, which leaves 1 cluster in that run.
  ASSERT_EQ(RunMap::Decode(StreamOf({{0, 9, {{4, 90}, {2, {}}, {4, 98}}}}), 100, map), ERROR_SUCCESS);
  EXPECT_EQ(map.Find(0).kind, VcnPlace::Kind::kStored);
  EXPECT_EQ(map.Find(3).clustersLeft, 1U);
  EXPECT_EQ(map.Find(5).kind, VcnPlace::Kind::kSparse);
  EXPECT_EQ(map.Find(6).kind, VcnPlace::Kind::kOffVolume) << "clusters 98-101 of a 100-cluster volume";
  EXPECT_EQ(map.Find(10).kind, VcnPlace::Kind::kUnmapped);
  // Three runs exist, so the run index for an unmapped VCN is 3, one past the last run.
  EXPECT_EQ(map.Find(10).run, 3U);
  // Without the volume's size, no run is weighed against it.
  ASSERT_EQ(RunMap::Decode(StreamOf({{0, 9, {{4, 90}, {2, {}}, {4, 98}}}}), 0, map), ERROR_SUCCESS);
  EXPECT_EQ(map.Find(6).lcn, 98U);
}

}  // namespace
}  // namespace velmora

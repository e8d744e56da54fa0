#include "ntfs/run_list.h"

#include <gtest/gtest.h>

#include "ntfs_builder.h"

namespace velmora {
namespace {

using testing::Bytes;

Bytes Of(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) b.push_back(static_cast<std::byte>(v));
  return b;
}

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
    EXPECT_EQ(DecodeRunList(c.list, 0, runs), ERROR_SUCCESS) << c.what;
    EXPECT_EQ(runs, c.runs) << c.what;
  }
}

TEST(RunList, RefusesDamagedLists) {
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

TEST(RunList, MapsVcnsThroughStoredRunsOnly) {
  const std::vector<DataRun> runs = {{0, 4, 100, false}, {4, 2, 0, true}, {6, 3, 50, false}};
  EXPECT_EQ(MapVcnToLcn(runs, 3), 103U);
  EXPECT_EQ(MapVcnToLcn(runs, 7), 51U);
  EXPECT_FALSE(MapVcnToLcn(runs, 5));
  EXPECT_FALSE(MapVcnToLcn(runs, 9));
}

}  // namespace
}  // namespace velmora

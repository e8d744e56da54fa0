// The texts and the order of the drive list, on every system.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/byte_size_text.h"
#include "devices/name_order.h"

namespace velmora {
namespace {

TEST(NameOrder, CountsDigitRunsByValue) {
  std::vector<std::string> names = {"sdb", "sda10", "nvme0n1p10", "sda2", "sda", "nvme0n1p9", "loop10", "loop2"};
  // NameOrderLess compares a run of digits by its value, so loop2 comes before loop10 even though
  // the character '1' sorts before '2'.
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return NameOrderLess(a, b); });
  EXPECT_EQ(names, (std::vector<std::string>{"loop2", "loop10", "nvme0n1p9", "nvme0n1p10", "sda", "sda2", "sda10",
                                             "sdb"}));
  // Drive letters come in the order of the letter table.
  std::vector<std::string> letters = {"Y:", "D:", "A:", "W:", "C:"};
  std::sort(letters.begin(), letters.end(), [](const auto& a, const auto& b) { return NameOrderLess(a, b); });
  EXPECT_EQ(letters, (std::vector<std::string>{"A:", "C:", "D:", "W:", "Y:"}));
  // Equal names are not less than each other, and for sda01 against sda1, whose digit runs share a
  // value, exactly one order is chosen, so sorting stays deterministic.
  EXPECT_FALSE(NameOrderLess("sda1", "sda1"));
  EXPECT_NE(NameOrderLess("sda01", "sda1"), NameOrderLess("sda1", "sda01"));
}

TEST(ByteSizeText, UsesBinaryUnitsWithOneDecimal) {
  EXPECT_EQ(FormatByteSize(0), "0 B");
  EXPECT_EQ(FormatByteSize(1023), "1023 B");
  EXPECT_EQ(FormatByteSize(1024), "1.0 KiB");
  EXPECT_EQ(FormatByteSize(1536), "1.5 KiB");
  // 1048575 bytes is 1023.999 KiB, which rounds up to the next unit rather than showing 1024.0
  // KiB.
  EXPECT_EQ(FormatByteSize(1024ULL * 1024 - 1), "1.0 MiB");
  EXPECT_EQ(FormatByteSize(16ULL << 30), "16.0 GiB");
  EXPECT_EQ(FormatByteSize(UINT64_MAX), "16.0 EiB");
}

}  // namespace
}  // namespace velmora

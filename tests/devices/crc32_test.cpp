/*
 * Checks Crc32 against the widely published CRC-32 check values, and that Crc32Extend continuing
 * from the CRC of "1234" gives the same value as one pass over "123456789".
 */
#include "platform/crc32.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velmora {
namespace {

ByteSpan Bytes(std::string_view text) { return std::as_bytes(std::span(text.data(), text.size())); }

TEST(Crc32, MatchesTheStandardCheckValues) {
  EXPECT_EQ(Crc32(Bytes("")), 0x00000000U);
  EXPECT_EQ(Crc32(Bytes("a")), 0xE8B7BE43U);
  EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926U);
  EXPECT_EQ(Crc32(Bytes("The quick brown fox jumps over the lazy dog")), 0x414FA339U);
}

TEST(Crc32, ExtendsAcrossPieces) {
  EXPECT_EQ(Crc32Extend(Crc32(Bytes("1234")), Bytes("56789")), 0xCBF43926U);
}

}  // namespace
}  // namespace velmora

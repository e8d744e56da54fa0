/*
 * Checks the little-endian byte readers: a read that runs past the span, even from an offset near
 * SIZE_MAX, yields an empty result instead of a value, and ReadSignedOfWidth sign-extends from the
 * top byte of its width.
 */
#include "platform/byte_reader.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ByteReader, ReadsPastTheEndAsNothing) {
  const std::byte bytes[] = {std::byte{0x34}, std::byte{0x12}, std::byte{0xFF}};
  EXPECT_EQ(ReadU16(bytes, 0), 0x1234);
  EXPECT_EQ(ReadU16(bytes, 1), 0xFF12);
  EXPECT_FALSE(ReadU16(bytes, 2));
  EXPECT_FALSE(ReadU32(bytes, 0));
  EXPECT_FALSE(ReadU8(bytes, SIZE_MAX));
  EXPECT_FALSE(SubSpan(bytes, 2, UINT64_MAX));
}

TEST(ByteReader, SignExtendsFromTheTopByte) {
  const std::byte bytes[] = {std::byte{0x00}, std::byte{0xFF}, std::byte{0x80}};
  // Bytes 0x00, 0xFF read little-endian give 0xFF00, and its set top bit makes it -256.
  EXPECT_EQ(ReadSignedOfWidth(bytes, 0, 2), -256);
  EXPECT_EQ(ReadSignedOfWidth(bytes, 2, 1), -128);
  EXPECT_EQ(ReadSignedOfWidth(bytes, 0, 1), 0);
  EXPECT_EQ(ReadSignedOfWidth(bytes, 0, 0), 0);
  EXPECT_FALSE(ReadSignedOfWidth(bytes, 0, 9));
}

}  // namespace
}  // namespace velmora

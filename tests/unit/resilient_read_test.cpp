/*
 * Tests ReadResilient, which reads a range from a device in pieces of 512 bytes unless told
 * otherwise. It tries a failed read again, zero-fills each piece it still cannot read and reports
 * that piece through a callback. When the device has vanished, it ends the read and returns the
 * device's code. FaultyDevice wraps a MemoryDevice to inject these failures.
 */
#include "platform/resilient_read.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "faulty_device.h"
#include "platform/memory_device.h"

namespace velmora {
namespace {

using testing::FaultyDevice;

std::vector<std::byte> Pattern(std::size_t size) {
  std::vector<std::byte> bytes(size);
  // Values run from 1 to 251 and are never zero, so zero-filled pieces stand out.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::byte>(1 + i % 251);
  return bytes;
}

struct Read {
  ResultCode code = ERROR_SUCCESS;
  std::vector<std::byte> bytes;
  std::vector<UnreadablePiece> unreadable;
};

Read ReadAll(FaultyDevice& device, std::uint64_t offset, std::size_t length, std::uint64_t piece = 512) {
  Read read;
  // The 0xEE fill shows that every byte is overwritten, either with data or with zeros.
  read.bytes.assign(length, std::byte{0xEE});
  read.code = ReadResilient(device, offset, read.bytes, piece,
                            [&read](const UnreadablePiece& p) { read.unreadable.push_back(p); });
  return read;
}

TEST(ResilientRead, OneBadSectorCostsOnlyItsPiece) {
  MemoryDevice memory(Pattern(8192));
  FaultyDevice device(memory);
  // A single bad byte at 2148 costs the whole piece from 2048 to 2559.
  device.FailRange(2048 + 100, 1);
  const Read read = ReadAll(device, 1024, 4096);
  ASSERT_EQ(read.code, ERROR_SUCCESS);
  ASSERT_EQ(read.unreadable.size(), 1u);
  EXPECT_EQ(read.unreadable[0].offset, 2048u);
  EXPECT_EQ(read.unreadable[0].length, 512u);
  EXPECT_EQ(read.unreadable[0].code, ERROR_READ_FAULT);
  const auto expected = Pattern(8192);
  for (std::size_t i = 0; i < read.bytes.size(); ++i) {
    const bool inBad = 1024 + i >= 2048 && 1024 + i < 2560;
    ASSERT_EQ(read.bytes[i], inBad ? std::byte{0} : expected[1024 + i]) << i;
  }
}

TEST(ResilientRead, AReadThatFailsOnceIsTriedAgain) {
  MemoryDevice memory(Pattern(4096));
  FaultyDevice device(memory);
  // The range fails only once, so the second try succeeds and the read count is two.
  device.FailRange(0, 4096, ERROR_READ_FAULT, 1);
  const Read read = ReadAll(device, 0, 4096);
  EXPECT_EQ(read.code, ERROR_SUCCESS);
  EXPECT_TRUE(read.unreadable.empty());
  EXPECT_EQ(read.bytes, Pattern(4096));
  EXPECT_EQ(device.ReadCount(), 2u);
}

TEST(ResilientRead, PiecesPastACutShortImageAreReportedAsTheEnd) {
  MemoryDevice memory(Pattern(4096));
  FaultyDevice device(memory);
  device.CutAt(3000);
  const Read read = ReadAll(device, 0, 4096, 1024);
  EXPECT_EQ(read.code, ERROR_SUCCESS);
  ASSERT_EQ(read.unreadable.size(), 2u);  // 2048..3071 straddles the end, 3072.. lies past it
  EXPECT_EQ(read.unreadable[0].offset, 2048u);
  EXPECT_EQ(read.unreadable[1].code, ERROR_HANDLE_EOF);
}

TEST(ResilientRead, AVanishedDeviceEndsTheReadAtOnce) {
  MemoryDevice memory(Pattern(65536));
  FaultyDevice device(memory);
  device.VanishAfter(0);
  const Read read = ReadAll(device, 0, 65536);
  EXPECT_EQ(read.code, ERROR_DEV_NOT_EXIST);
  EXPECT_TRUE(read.unreadable.empty());
  // After kGoneAfterFailures reads the read stops, with no piece reported unreadable.
  EXPECT_EQ(device.ReadCount(), kGoneAfterFailures);
}

TEST(FaultyDevice, ZeroedRangesReadAsZeros) {
  MemoryDevice memory(Pattern(1024));
  FaultyDevice device(memory);
  device.ZeroRange(10, 5);
  std::vector<std::byte> bytes(20);
  ASSERT_EQ(device.ReadAt(0, bytes), ERROR_SUCCESS);
  for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i] == std::byte{0}, i >= 10 && i < 15) << i;
}

}  // namespace
}  // namespace velmora

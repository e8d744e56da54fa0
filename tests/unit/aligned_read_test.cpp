/*
 * Checks ReadAligned against a device that refuses any read not aligned in offset, length and
 * memory address. Arbitrary ranges must come back byte-exact, aligned requests must pass straight
 * through, and device errors must return unchanged. The tests also check that FallbackSectorSize
 * divides a volume's length, so the last sector stays readable.
 */
#include "platform/aligned_read.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// A device of `sectors` sectors whose bytes are their own position mod 251,
// which takes only sector-aligned reads into sector-aligned memory.
class SectorDevice {
 public:
  // Size in bytes. The 32-bit sector size is widened to 64 bits before the multiply.
  SectorDevice(std::uint32_t sectorSize, std::uint64_t sectors) : sectorSize_(sectorSize), size_(sectorSize * sectors) {}

  SectorRead Reader() {
    return [this](std::uint64_t offset, std::span<std::byte> destination) -> ResultCode {
      ++calls_;
      const auto address = reinterpret_cast<std::uintptr_t>(destination.data());
      // Once a misaligned request is seen the flag stays set, and the test checks it after every
      // read.
      if (offset % sectorSize_ != 0 || destination.size() % sectorSize_ != 0 || address % sectorSize_ != 0) {
        misaligned_ = true;
        return ERROR_INVALID_PARAMETER;
      }
      // Written so that offset + size cannot overflow: a range reaching past the device end fails
      // whole.
      if (offset > size_ || destination.size() > size_ - offset) return ERROR_HANDLE_EOF;
      // Fails any read whose range covers the chosen position.
      if (failAt_ >= offset && failAt_ < offset + destination.size()) return ERROR_CRC_FAILURE;
      for (std::size_t i = 0; i < destination.size(); ++i) destination[i] = Byte(offset + i);
      return ERROR_SUCCESS;
    };
  }

  // 251 is prime, so the pattern never lines up with power-of-two sector boundaries and a
  // misplaced sector shows up as wrong bytes.
  static std::byte Byte(std::uint64_t position) { return static_cast<std::byte>(position % 251); }
  bool Misaligned() const { return misaligned_; }
  int Calls() const { return calls_; }
  void FailAt(std::uint64_t position) { failAt_ = position; }

  static constexpr ResultCode ERROR_CRC_FAILURE = 23;

 private:
  std::uint32_t sectorSize_;
  std::uint64_t size_;
  bool misaligned_ = false;
  int calls_ = 0;
  // UINT64_MAX means no read ever fails.
  std::uint64_t failAt_ = UINT64_MAX;
};

TEST(AlignedRead, AnyRangeIntoAnyMemoryReadsTheRightBytesWithAlignedCallsOnly) {
  const struct {
    std::uint64_t offset;
    std::size_t length;
    std::size_t memoryShift;  // bytes past an aligned address
  } cases[] = {
      {0, 4096, 0},             {512, 1024, 0},          {100, 20, 0},         {510, 4, 0},
      {700, 3000, 0},           {4096, 512, 3},          {3, 3 << 20, 0},      {1024, (3 << 20) + 17, 5},
      {(8 << 20) - 1, 1, 0},    {0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.offset << "+" << c.length << " shift " << c.memoryShift);
    SectorDevice device(512, 16384);
    // 4096 spare bytes leave room to find an aligned address, plus the shift. The 0xEE filler
    // shows any write beyond the range.
    std::vector<std::byte> memory(c.length + 4096 + c.memoryShift, std::byte{0xEE});
    const auto base = reinterpret_cast<std::uintptr_t>(memory.data());
    // Distance to the next 4096 boundary. Example: base % 4096 of 100 gives 3996; an aligned base
    // gives 0.
    const std::size_t aligned = (4096 - base % 4096) % 4096;
    const std::span<std::byte> destination(memory.data() + aligned + c.memoryShift, c.length);
    ASSERT_EQ(ReadAligned(c.offset, destination, 512, device.Reader()), ERROR_SUCCESS);
    EXPECT_FALSE(device.Misaligned());
    for (std::size_t i = 0; i < c.length; ++i) ASSERT_EQ(destination[i], SectorDevice::Byte(c.offset + i)) << i;
    // The byte right after the range must still hold the filler, including for the empty case {0,
    // 0, 0}.
    EXPECT_EQ(memory[aligned + c.memoryShift + c.length], std::byte{0xEE}) << "nothing written past the range";
  }
}

TEST(AlignedRead, AlignedRangesGoStraightThroughAndOthersPassOnWithoutAlignment) {
  SectorDevice device(4096, 64);
  std::vector<std::byte> memory(3 * 4096 + 4096);
  const auto base = reinterpret_cast<std::uintptr_t>(memory.data());
  const std::span<std::byte> aligned(memory.data() + (4096 - base % 4096) % 4096, 3 * 4096);
  // Offset 8192 and three whole sectors into aligned memory take a single device call.
  ASSERT_EQ(ReadAligned(8192, aligned, 4096, device.Reader()), ERROR_SUCCESS);
  EXPECT_EQ(device.Calls(), 1);

  int calls = 0;
  const SectorRead anyRange = [&calls](std::uint64_t, std::span<std::byte>) { return ++calls, ERROR_SUCCESS; };
  std::byte small[7];
  // With a sector size of 1 every range counts as aligned, so the reader is called once with the
  // range as it is.
  EXPECT_EQ(ReadAligned(3, small, 1, anyRange), ERROR_SUCCESS);
  EXPECT_EQ(calls, 1);
}

TEST(AlignedRead, FailuresOfTheDeviceComeBackAsTheyAre) {
  SectorDevice device(512, 100);
  // A 2000-byte read at 4100 covers bytes up to 6099, which falls in sectors 4096 to 6143, so
  // position 5000 is read and fails.
  device.FailAt(5000);
  std::vector<std::byte> buffer(2000);
  EXPECT_EQ(ReadAligned(4100, buffer, 512, device.Reader()), SectorDevice::ERROR_CRC_FAILURE);
  // 20 bytes starting 10 before the end run past it, so the device's end-of-file error comes back.
  EXPECT_EQ(ReadAligned(100 * 512 - 10, std::span(buffer).first(20), 512, device.Reader()), ERROR_HANDLE_EOF);
}

TEST(AlignedRead, TheFallbackSectorSizeNeverReadsPastTheEnd) {
  const struct {
    std::uint64_t size;
    std::uint32_t sectorSize;
  } cases[] = {
      {4096 * 1000, 4096}, {512 * 1001, 512}, {1024 * 1001, 1024}, {2048 * 3, 2048}, {0, 4096}, {4097, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(FallbackSectorSize(c.size), c.sectorSize) << c.size;

  // A volume of 17 sectors of 512 bytes: its last sector, the backup boot
  // sector, lies past the last whole 4096 bytes.
  SectorDevice volume(512, 17);
  std::vector<std::byte> last(512);
  // With 4096-byte sectors the read from 8192 would need bytes up to 12287, past the 8704-byte
  // end.
  EXPECT_EQ(ReadAligned(16 * 512, last, 4096, volume.Reader()), ERROR_HANDLE_EOF);
  // The sector size derived from the volume's length reaches the last 512 bytes without going past
  // the end.
  ASSERT_EQ(ReadAligned(16 * 512, last, FallbackSectorSize(17 * 512), volume.Reader()), ERROR_SUCCESS);
  EXPECT_EQ(last[0], SectorDevice::Byte(16 * 512));
}

}  // namespace
}  // namespace velmora

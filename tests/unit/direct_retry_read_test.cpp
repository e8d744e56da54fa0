// A block device read through the page cache fails a whole page for one bad
// sector; the direct read behind it lets a failed read narrow down to the
// sector itself.
#include "platform/direct_retry_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/resilient_read.h"

namespace velmora {
namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint64_t kPage = 4096;

// A disk with bad sectors, read as the Linux file device reads a block
// device: through a cache that reads whole pages, then, where that fails,
// straight from the disk in whole, aligned sectors.
class PagedDisk final : public RawDevice {
 public:
  PagedDisk(std::size_t size, std::set<std::uint64_t> badSectors, bool canReadDirect)
      : bytes_(size), bad_(std::move(badSectors)), canReadDirect_(canReadDirect) {
    for (std::size_t i = 0; i < size; ++i) bytes_[i] = static_cast<std::byte>(1 + i % 251);
  }

  ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> destination) override {
    if (offset > bytes_.size() || destination.size() > bytes_.size() - offset) return ERROR_HANDLE_EOF;
    const SectorRead cached = [this](std::uint64_t at, std::span<std::byte> part) {
      return Read(at, part, kPage);
    };
    const SectorRead direct = [this](std::uint64_t at, std::span<std::byte> part) {
      const auto address = reinterpret_cast<std::uintptr_t>(part.data());
      if (at % kSector != 0 || part.size() % kSector != 0 || address % kSector != 0) return ERROR_INVALID_PARAMETER;
      return Read(at, part, kSector);
    };
    return ReadCachedThenDirect(offset, destination, kSector, cached, canReadDirect_ ? direct : SectorRead{});
  }
  std::uint64_t Size() const override { return bytes_.size(); }

  std::byte At(std::uint64_t offset) const { return bytes_[offset]; }

 private:
  // Fails when a unit of `unit` bytes that the range touches holds a bad sector.
  ResultCode Read(std::uint64_t offset, std::span<std::byte> part, std::uint64_t unit) const {
    for (std::uint64_t sector : bad_) {
      const std::uint64_t unitStart = sector * kSector / unit * unit;
      if (unitStart < offset + part.size() && unitStart + unit > offset) return ERROR_READ_FAULT;
    }
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), part.size(), part.begin());
    return ERROR_SUCCESS;
  }

  std::vector<std::byte> bytes_;
  std::set<std::uint64_t> bad_;
  bool canReadDirect_;
};

struct LostCase {
  const char* name;
  std::set<std::uint64_t> badSectors;
  bool canReadDirect;
  std::uint64_t offset;
  std::size_t length;
  std::uint64_t lostBytes;
};

TEST(DirectRetryRead, OneBadSectorCostsOneSector) {
  const LostCase cases[] = {
      {"one bad sector", {5}, true, 0, 16384, 512},
      {"through the cache alone, its page", {5}, false, 0, 16384, 4096},
      {"a read not on a sector boundary", {5}, true, 1000, 8000, 512},
      {"two bad sectors in one page", {9, 14}, true, 0, 16384, 1024},
      {"bad sectors in two pages", {1, 20}, true, 0, 16384, 1024},
      {"a page of bad sectors", {8, 9, 10, 11, 12, 13, 14, 15}, true, 0, 16384, 4096},
  };
  for (const LostCase& c : cases) {
    SCOPED_TRACE(c.name);
    PagedDisk disk(32768, c.badSectors, c.canReadDirect);
    std::vector<std::byte> bytes(c.length, std::byte{0xEE});
    std::uint64_t lost = 0;
    ASSERT_EQ(ReadResilient(disk, c.offset, bytes, kSector, [&lost](const UnreadablePiece& p) { lost += p.length; }),
              ERROR_SUCCESS);
    EXPECT_EQ(lost, c.lostBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const std::uint64_t at = c.offset + i;
      if (bytes[i] == std::byte{0} && !c.badSectors.empty()) continue;  // a zero-filled piece
      ASSERT_EQ(bytes[i], disk.At(at)) << at;
    }
  }
}

TEST(DirectRetryRead, TheEndOfTheDeviceIsNotReadAgain) {
  std::vector<std::byte> bytes(1024);
  const SectorRead pastTheEnd = [](std::uint64_t, std::span<std::byte>) { return ERROR_HANDLE_EOF; };
  const SectorRead gone = [](std::uint64_t, std::span<std::byte>) { return ERROR_DEV_NOT_EXIST; };
  unsigned directReads = 0;
  const SectorRead direct = [&directReads](std::uint64_t, std::span<std::byte>) {
    ++directReads;
    return ERROR_SUCCESS;
  };
  EXPECT_EQ(ReadCachedThenDirect(0, bytes, kSector, pastTheEnd, direct), ERROR_HANDLE_EOF);
  EXPECT_EQ(ReadCachedThenDirect(0, bytes, kSector, gone, direct), ERROR_DEV_NOT_EXIST);
  EXPECT_EQ(directReads, 0u);
}

}  // namespace
}  // namespace velmora

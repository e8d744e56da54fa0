#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

// A run of whole 512-byte sectors.
struct SectorRange {
  std::uint64_t first = 0;
  std::uint64_t count = 0;

  std::uint64_t End() const { return first + count; }
};

// The sectors that a quick search for lost volumes reads, in disk order.
// Volumes start where partitioning tools put them and keep their backup boot
// sector on their last sector, so the search looks:
// - at every 1 MiB boundary (2048 sectors), and at the last 512-byte and
//   4096-byte sectors before it, where a volume that ends there keeps its
//   backup;
// - at every 63-sector track, and at the sector before it, for disks
//   partitioned by cylinders;
// - at the places the caller adds (the partitions' first and last sectors,
//   the disk's last sectors).
// Places a few sectors apart are merged into one read.
class QuickSearchPlan {
 public:
  static constexpr std::uint64_t kAlignedStep = 2048;
  static constexpr std::uint64_t kTrackStep = 63;
  // A 4096-byte sector is eight 512-byte ones.
  static constexpr std::uint64_t kLargeSectorSpan = 8;
  // Places at most this many sectors apart are read together.
  static constexpr std::uint64_t kMergeGap = 16;

  QuickSearchPlan(std::uint64_t diskSectors, std::vector<std::uint64_t> extraSectors);

  // The next range to read; nothing once the disk's end is reached.
  std::optional<SectorRange> Next();

 private:
  // Sectors [k·step − before, k·step] for k = 0, 1, 2 ...
  struct Lattice {
    std::uint64_t step;
    std::uint64_t before;
    std::uint64_t k = 0;
  };
  // The earliest place not yet taken, from whichever source has it.
  std::optional<SectorRange> NextPlace();
  std::optional<SectorRange> PeekPlace() const;
  std::optional<SectorRange> LatticePlace(const Lattice& lattice) const;

  std::uint64_t diskSectors_;
  std::vector<std::uint64_t> extras_;  // sorted, unique, within the disk
  std::size_t nextExtra_ = 0;
  Lattice aligned_{kAlignedStep, kLargeSectorSpan};
  Lattice tracks_{kTrackStep, 1};
};

}  // namespace velmora

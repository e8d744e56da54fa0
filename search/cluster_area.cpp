/*
 * Builds the area walks: the whole volume as one range, the bitmap's free ranges, and a filter
 * that drops MFT and out-of-volume clusters from another area before adding the MFT's unused tail.
 */
#include "search/cluster_area.h"

#include <algorithm>

#include "ntfs/cluster_bitmap.h"
#include "ntfs/ntfs_drive.h"

namespace velmora {

namespace {

// Rounds up so a partly used last cluster counts: 4097 bytes at 4096 per cluster give 2.
std::uint64_t CeilDiv(std::uint64_t value, std::uint64_t by) { return value / by + (value % by != 0 ? 1 : 0); }

}  // namespace

ClusterArea WholeVolume(const CNTFSDrive& drive) {
  return [count = drive.ClusterCount()](const ClusterVisitor& visit) { visit({0, count}); };
}

ClusterArea FreeClusters(const ClusterBitmap& bitmap) {
  return [&bitmap](const ClusterVisitor& visit) {
    bitmap.ForEachFreeRange([&visit](std::uint64_t first, std::uint64_t count) { return visit({first, count}); });
  };
}

ClusterArea FreeSpaceArea(const CNTFSDrive& drive, ClusterArea unused) {
  const MftPlacement& mft = drive.MftLocation();
  const std::uint64_t clusterSize = std::max<std::uint64_t>(1, drive.ClusterSize());
  // The smaller of the two sizes bounds the records in use; the MFT's VCNs from there on form the
  // tail.
  const std::uint64_t inUseVcns = CeilDiv(std::min(mft.initializedSize, mft.realSize), clusterSize);
  const std::vector<ClusterRange> tail = StoredClusters(mft.runs.Runs(), inUseVcns, UINT64_MAX);
  std::vector<ClusterRange> skipped = StoredClusters(mft.runs.Runs(), 0, UINT64_MAX);
  // Everything from the cluster count on is skipped too, so no range past the volume's end reaches
  // the visitor.
  skipped.push_back({drive.ClusterCount(), UINT64_MAX - drive.ClusterCount()});
  skipped = JoinRanges(std::move(skipped));
  const std::vector<ClusterRange> extra = SubtractRanges(tail, {{drive.ClusterCount(), UINT64_MAX - drive.ClusterCount()}});
  return [unused = std::move(unused), skipped, extra](const ClusterVisitor& visit) {
    // Shared by both loops: once the visitor answers false, neither the rest of `unused` nor the
    // extra ranges are visited.
    bool going = true;
    unused([&](const ClusterRange& range) {
      for (const ClusterRange& part : SubtractRanges({range}, skipped)) {
        if (!(going = visit(part))) break;
      }
      return going;
    });
    for (std::size_t i = 0; going && i < extra.size(); ++i) going = visit(extra[i]);
  };
}

}  // namespace velmora

#pragma once
// The clusters that the free-space pass reads.
#include <functional>

#include "search/cluster_ranges.h"

namespace velmora {

class ClusterBitmap;
class CNTFSDrive;

// Clusters visited in order until the visitor answers false: a walk, so that
// a bitmap's free stretches are never all held.
using ClusterVisitor = std::function<bool(const ClusterRange& range)>;
using ClusterArea = std::function<void(const ClusterVisitor& visit)>;

// Every cluster of the volume.
ClusterArea WholeVolume(const CNTFSDrive& drive);
// The clusters that the volume's bitmap marks free.
ClusterArea FreeClusters(const ClusterBitmap& bitmap);
// What the free-space pass reads of `unused`: its clusters within the volume
// but not those that hold the MFT's records, then the MFT's clusters past its
// initialized size (which hold whatever was there before).
ClusterArea FreeSpaceArea(const CNTFSDrive& drive, ClusterArea unused);

}  // namespace velmora

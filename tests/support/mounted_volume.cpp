/*
 * Mounts a volume the way every test does, and flips $Bitmap bits directly in a volume image.
 * MarkClustersInUse mounts a copy of the bytes only to find where the bitmap lives, then writes
 * into the caller's vector, which the copy does not see.
 */
#include "mounted_volume.h"

#include "ntfs/cluster_bitmap.h"

namespace velmora::testing {

namespace {
constexpr std::uint32_t kSectorSize = 512;
}

ResultCode MountVolume(CNTFSDrive& drive, RawDevice& device, std::uint64_t startSector) {
  drive.SetRunPause(std::chrono::microseconds(0));
  drive.AttachDevice(&device);
  // Volume starts are counted in 512-byte sectors whatever the volume's own sector size.
  drive.SetVolumeStart(startSector, kSectorSize);
  return drive.Mount();
}

MountedVolume::MountedVolume(std::vector<std::byte> bytes, std::uint64_t startSector) : device(std::move(bytes)) {
  mountCode = MountVolume(drive, device, startSector);
}

bool MarkClustersInUse(std::vector<std::byte>& bytes, std::uint64_t first, std::uint64_t count) {
  // The vector is taken by value, so this mounts a copy and the edits below touch only `bytes`.
  MountedVolume volume(bytes);
  StreamPlacement bitmap;
  if (volume.mountCode != ERROR_SUCCESS || volume.drive.EntryDataPlacement(ClusterBitmap::kBitmapEntry, bitmap) != ERROR_SUCCESS ||
      bitmap.resident) {
    return false;
  }
  const std::uint64_t clusterSize = volume.drive.ClusterSize();
  // The count must not overflow first + count. A zero count sets nothing and returns true.
  for (std::uint64_t lcn = first; lcn < first + count; ++lcn) {
    const std::uint64_t byte = lcn / 8;
    // Bit lcn % 8 of bitmap byte lcn / 8, and that byte sits in bitmap cluster byte / clusterSize.
    // Example: 4096-byte clusters, lcn 40000 gives byte 5000, bitmap VCN 1, offset 904, bit 0.
    const VcnPlace place = bitmap.runs.Find(byte / clusterSize);
    // Bits set for earlier clusters stay set when a later one fails.
    if (place.kind != VcnPlace::Kind::kStored) return false;
    bytes.at(place.lcn * clusterSize + byte % clusterSize) |= std::byte(1U << (lcn % 8));
  }
  return true;
}

}  // namespace velmora::testing

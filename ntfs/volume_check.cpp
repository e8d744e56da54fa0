/*
 * Confirms a boot sector by reading MFT record 0 at the cluster the boot sector names. It fixes up
 * the record's update sequence and parses it, then requires the record to be in use, to name the
 * MFT, and to have an unnamed data stream whose first run starts at that same cluster. Only after
 * all of this is the label read.
 */
#include "ntfs/volume_check.h"

#include <vector>

#include "ntfs/mft_record.h"
#include "ntfs/record_fixup.h"
#include "ntfs/run_map.h"
#include "ntfs/volume_label.h"

namespace velmora {

ResultCode CheckNtfsVolume(RawDevice& disk, std::uint64_t volumeOffset, const BootSector& boot, std::string& label) {
  std::uint64_t mftOffset = 0;
  // An overflowing cluster product or sum counts as corrupt, rather than wrapping to some other
  // offset.
  if (!CheckedMul(boot.mftCluster, boot.clusterSize, mftOffset) || !CheckedAdd(volumeOffset, mftOffset, mftOffset)) {
    return ERROR_FILE_CORRUPT;
  }
  std::vector<std::byte> buffer(boot.recordSize);
  ResultCode code = disk.ReadAt(mftOffset, buffer);
  if (code != ERROR_SUCCESS) return code;
  if (FixUpRecord(buffer) != InvalidCause::kNone) return ERROR_FILE_CORRUPT;
  CMFTRecord record;
  code = record.SetGeometry(boot.recordSize, boot.clusterSize);
  if (code == ERROR_SUCCESS) code = record.Parse(buffer, CMFTRecord::DataMode::kDescribe);
  if (code != ERROR_SUCCESS) return ERROR_FILE_CORRUPT;
  // Bytes that parse but are not the MFT's own record mean that the volume is not here, so the
  // result is ERROR_BAD_DEVICE rather than corrupt.
  if (!record.Header().InUse() || !record.NamesTheMft()) return ERROR_BAD_DEVICE;
  // Only where the data begins is compared: no run is weighed against the volume.
  RunMap runs;
  const DataStream* data = record.UnnamedStream();
  if (data == nullptr || RunMap::Decode(*data, 0, runs) != ERROR_SUCCESS) return ERROR_BAD_DEVICE;
  const VcnPlace start = runs.Find(0);
  // VCN 0 must be stored at exactly the boot sector's MFT cluster. A sparse or unmapped start
  // fails.
  if (start.kind != VcnPlace::Kind::kStored || start.lcn != boot.mftCluster) return ERROR_BAD_DEVICE;
  label = ReadVolumeLabel(disk, volumeOffset, boot);
  return ERROR_SUCCESS;
}

}  // namespace velmora

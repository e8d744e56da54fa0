/*
 * Confirms that a boot sector names a real NTFS volume by reading MFT record 0 at the cluster it
 * gives, applying the update sequence, and checking that the record is in use, is named $MFT, and
 * maps its own first cluster to that same place. The MFT runs from that check then locate the
 * $Volume record, whose $VOLUME_NAME becomes the label. Arithmetic overflow and damaged records
 * give ERROR_FILE_CORRUPT, a record that is not this volume's MFT gives ERROR_BAD_DEVICE, and read
 * errors pass through.
 */
#include "devices/ntfs_volume_check.h"

#include <algorithm>
#include <vector>

#include "ntfs/attribute_iterator.h"
#include "ntfs/layout.h"
#include "ntfs/mft_record.h"
#include "ntfs/record_fixup.h"
#include "ntfs/record_header.h"
#include "ntfs/run_list.h"
#include "ntfs/stream_reader.h"
#include "platform/utf16.h"

namespace velmora {

namespace {

namespace layout = ntfs_layout;

bool IsNamedMft(ByteSpan utf16Name) {
  static constexpr char kMft[] = "$MFT";
  // Exactly four UTF-16 units (8 bytes), compared unit by unit with no case folding, so "$mft"
  // does not match.
  if (utf16Name.size() != 2 * (sizeof(kMft) - 1)) return false;
  for (std::size_t i = 0; i + 1 < sizeof(kMft); ++i) {
    if (ReadU16(utf16Name, 2 * i) != std::uint16_t{static_cast<unsigned char>(kMft[i])}) return false;
  }
  return true;
}

// Reads MFT record `index` through the MFT's runs, a cluster piece at a
// time, and applies its update sequence.
ResultCode ReadMftRecord(RawDevice& disk, std::uint64_t volumeOffset, const BootSector& boot,
                         const std::vector<DataRun>& runs, std::uint64_t index, std::vector<std::byte>& record) {
  record.assign(boot.recordSize, std::byte{0});
  std::uint64_t position = 0;
  if (!CheckedMul(index, boot.recordSize, position)) return ERROR_FILE_CORRUPT;
  for (std::size_t done = 0; done < record.size();) {
    const std::uint64_t at = position + done;
    const auto lcn = MapVcnToLcn(runs, at / boot.clusterSize);
    // A VCN the runs do not map, or an LCN past the volume's clusters, means the runs are damaged.
    if (!lcn || *lcn >= boot.clusterCount) return ERROR_FILE_CORRUPT;
    const std::uint64_t within = at % boot.clusterSize;
    // With 4096-byte clusters and 1024-byte records, record 5 sits at byte 5120: VCN 1, 1024 bytes
    // in, one piece of 1024. With 512-byte clusters, the same record takes two pieces.
    const auto piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(boot.clusterSize - within, record.size() - done));
    const ResultCode code =
        disk.ReadAt(volumeOffset + *lcn * boot.clusterSize + within, MutableByteSpan(record).subspan(done, piece));
    if (code != ERROR_SUCCESS) return code;
    done += piece;
  }
  return FixUpRecord(record) == InvalidCause::kNone ? ERROR_SUCCESS : ERROR_FILE_CORRUPT;
}

// The label from $Volume's $VOLUME_NAME; empty when there is none to read.
std::string ReadVolumeLabel(RawDevice& disk, std::uint64_t volumeOffset, const BootSector& boot,
                            const std::vector<DataRun>& runs) {
  std::vector<std::byte> record;
  // Any failure here only leaves the label empty. The volume still counts as found.
  if (ReadMftRecord(disk, volumeOffset, boot, runs, layout::system_record::kVolume, record) != ERROR_SUCCESS) {
    return {};
  }
  const auto header = ParseRecordHeader(record);
  if (!header) return {};
  // Attributes are walked only within bytesInUse, so stale bytes past the record's end are never
  // parsed.
  AttributeIterator attributes(ByteSpan(record).first(header->bytesInUse), header->firstAttributeOffset);
  while (const auto attribute = attributes.Next()) {
    if (attribute->type != layout::attribute_type::kVolumeName) continue;
    const auto value = ResidentValue(*attribute);
    return value ? Utf16LeToUtf8(*value) : std::string{};
  }
  return {};
}

}  // namespace

ResultCode CheckNtfsVolume(RawDevice& disk, std::uint64_t volumeOffset, const BootSector& boot, std::string& label) {
  std::uint64_t mftOffset = 0;
  if (!CheckedMul(boot.mftCluster, boot.clusterSize, mftOffset) || !CheckedAdd(volumeOffset, mftOffset, mftOffset)) {
    return ERROR_FILE_CORRUPT;
  }
  // Record 0 is read as one contiguous block at mftOffset, because the MFT's runs are not known
  // until it is parsed.
  std::vector<std::byte> buffer(boot.recordSize);
  ResultCode code = disk.ReadAt(mftOffset, buffer);
  if (code != ERROR_SUCCESS) return code;
  if (FixUpRecord(buffer) != InvalidCause::kNone) return ERROR_FILE_CORRUPT;
  CMFTRecord record;
  code = record.SetGeometry(volumeOffset, boot.recordSize, boot.clusterSize);
  if (code == ERROR_SUCCESS) code = record.Parse(buffer, CMFTRecord::DataMode::kDescribe);
  if (code != ERROR_SUCCESS) return ERROR_FILE_CORRUPT;
  // The record parses but is not this volume's MFT, so the place does not hold the volume.
  if (!record.Header().InUse() || !IsNamedMft(record.FileNameUnits())) return ERROR_BAD_DEVICE;
  std::vector<DataRun> runs;
  const DataStream* data = record.UnnamedStream();
  if (data == nullptr || StreamReader::JoinRuns(*data, runs) != ERROR_SUCCESS ||
      MapVcnToLcn(runs, 0) != boot.mftCluster) {
    return ERROR_BAD_DEVICE;
  }
  label = ReadVolumeLabel(disk, volumeOffset, boot, runs);
  return ERROR_SUCCESS;
}

}  // namespace velmora

/*
 * Reads a volume's label without loading the MFT. The boot sector gives the MFT cluster and the
 * record size, and the $Volume record is read at its fixed index from the MFT's start. That record
 * is checked for its signature and update sequence, and its attributes are walked to find the
 * first volume-name attribute, whose resident value is decoded from UTF-16LE. Every failure along
 * the way gives an empty string.
 */
#include "ntfs/volume_label.h"

#include <vector>

#include "ntfs/attribute_iterator.h"
#include "ntfs/boot_sector.h"
#include "ntfs/layout.h"
#include "ntfs/update_sequence.h"
#include "platform/utf16.h"

namespace velmora {

namespace {

// $Volume's record, update sequence applied. The system entries lie at the
// start of the MFT's first extent on every formatter, so it is read where
// the boot sector places the MFT.
bool ReadVolumeRecord(RawDevice& device, std::uint64_t volumeOffset, const BootSector& boot,
                      std::vector<std::byte>& record) {
  std::uint64_t mftOffset = 0;
  std::uint64_t inVolume = 0;
  std::uint64_t at = 0;
  // The byte is volumeOffset + mftCluster*clusterSize + kVolume*recordSize, and each step is
  // checked for overflow.
  if (!CheckedMul(boot.mftCluster, boot.clusterSize, mftOffset) ||
      !CheckedAdd(mftOffset, ntfs_layout::system_entry::kVolume * boot.recordSize, inVolume) ||
      !CheckedAdd(volumeOffset, inVolume, at)) {
    return false;
  }
  record.assign(boot.recordSize, std::byte{0});
  // The signature is tested before the update sequence, so bytes that are no record are never
  // fixed up.
  return device.ReadAt(at, record) == ERROR_SUCCESS && HasAsciiAt(record, ntfs_layout::record::kSignature, "FILE") &&
         ApplyUpdateSequence(record) == ERROR_SUCCESS;
}

}  // namespace

std::string ReadVolumeLabel(RawDevice& device, std::uint64_t volumeOffset) {
  std::vector<std::byte> sector(ntfs_layout::boot_sector::kSize);
  BootSector boot;
  if (device.ReadAt(volumeOffset, sector) != ERROR_SUCCESS || ParseBootSector(sector, boot) != ERROR_SUCCESS) {
    return {};
  }
  // The parsed boot sector goes to the overload that takes one, which volume checks also call
  // directly.
  return ReadVolumeLabel(device, volumeOffset, boot);
}

std::string ReadVolumeLabel(RawDevice& device, std::uint64_t volumeOffset, const BootSector& boot) {
  std::vector<std::byte> record;
  if (!ReadVolumeRecord(device, volumeOffset, boot, record)) return {};
  const auto firstAttribute = ReadU16(record, ntfs_layout::record::kFirstAttributeOffset);
  if (!firstAttribute) return {};
  AttributeIterator attributes(record, *firstAttribute);
  while (const auto attribute = attributes.Next()) {
    if (attribute->type != ntfs_layout::attribute_type::kVolumeName) continue;
    const auto value = ResidentValue(*attribute);
    // The first volume-name attribute decides the result: a value that is not resident gives an
    // empty label rather than a search for another.
    return value ? Utf16LeToUtf8(*value) : std::string();
  }
  return {};
}

}  // namespace velmora

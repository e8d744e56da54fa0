#pragma once
#include <cstdint>
#include <string>

#include "ntfs/boot_sector.h"
#include "platform/raw_device.h"

namespace velmora {

// Checks that the NTFS volume a boot sector describes really lies at byte
// `volumeOffset` of the disk: its MFT record 0, read at the MFT cluster the
// boot sector names, is a whole record (signature, header, update sequence)
// in use, named "$MFT", whose data begins at that very cluster. Only that
// one record is read, plus $Volume for the label.
// ERROR_SUCCESS when it checks out, with `label` set from $VOLUME_NAME (left
// empty when the volume has none or $Volume cannot be read); the device's
// code when a read fails; ERROR_FILE_CORRUPT or ERROR_BAD_DEVICE when the
// bytes there are no such record.
ResultCode CheckNtfsVolume(RawDevice& disk, std::uint64_t volumeOffset, const BootSector& boot, std::string& label);

}  // namespace velmora

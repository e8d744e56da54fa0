#pragma once
#include <cstdint>
#include <string>

#include "platform/raw_device.h"

namespace velmora {

// The label of the NTFS volume that starts at byte `volumeOffset` of
// `device`: the $VOLUME_NAME of its $Volume entry, as UTF-8. Read from the
// boot sector and that one record, without loading the MFT, so a list of
// volumes can show it. Empty when the volume has no label, and when the
// boot sector or the record cannot be read or is not valid: a label is only
// ever shown, never relied on.
std::string ReadVolumeLabel(RawDevice& device, std::uint64_t volumeOffset);

}  // namespace velmora

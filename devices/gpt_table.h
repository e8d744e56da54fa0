#pragma once
#include <optional>
#include <vector>

#include "devices/gpt_entry.h"
#include "platform/raw_device.h"

namespace velmora {

// The used entries of a disk's GUID partition table, in table order: from
// the primary header at LBA 1 when it and its entry array are intact, else
// from the backup header in the disk's last sector. Nothing when neither
// copy is intact.
std::optional<std::vector<GptEntry>> ReadGptEntries(RawDevice& disk);

}  // namespace velmora

#pragma once
#include <optional>
#include <vector>

#include "devices/disk_sector.h"
#include "devices/gpt_entry.h"

namespace velmora {

// The used entries of a disk's GUID partition table, in table order, their
// LBAs in the disk's own sectors: from the primary header at LBA 1 when it
// and its entry array are intact, else from the backup header in the disk's
// last sector. Nothing when neither copy is intact.
std::optional<std::vector<GptEntry>> ReadGptEntries(const DiskSectors& disk);

}  // namespace velmora

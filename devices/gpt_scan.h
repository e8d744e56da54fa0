#pragma once
#include <vector>

#include "devices/gpt_entry.h"
#include "devices/partition_listing.h"

namespace velmora {

// Lists the partitions of a GPT disk whose first sector is an NTFS boot
// sector, whatever their type GUID. Drive numbers count the used entries in
// table order, so unused slots take none, as empty MBR entries take none.
// The entries' LBAs count in the disk's own sectors.
void ScanGptDisk(const std::vector<GptEntry>& entries, PartitionListing& listing);

}  // namespace velmora

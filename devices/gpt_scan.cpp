#include "devices/gpt_scan.h"

namespace velmora {

void ScanGptDisk(const std::vector<GptEntry>& entries, PartitionListing& listing) {
  for (const GptEntry& entry : entries) {
    DRIVEPACKET packet;
    packet.StartSector = entry.firstLba;
    packet.SectorCount = entry.SectorCount();
    // An entry that ends before it starts is damage: numbered, never listed.
    listing.AddDataPartition(packet, packet.SectorCount != 0);
  }
}

}  // namespace velmora

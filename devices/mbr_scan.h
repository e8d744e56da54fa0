#pragma once
#include "devices/disk_sector.h"
#include "devices/mbr_entry.h"
#include "devices/partition_listing.h"

namespace velmora {

// Lists the NTFS partitions of a disk partitioned with an MBR: the four
// entries of sector 0, then the chain of extended boot records behind its
// first extended entry. In each table all four entries are examined and
// empty ones skipped; the extended entry is followed after the four. The
// chain ends at an EBR without a link, at a link back to a sector already
// read, after 50 EBRs, or at an EBR that cannot be read. Sector numbers
// count in the disk's own sectors.
void ScanMbrDisk(const DiskSectors& disk, const PartitionTable& sectorZero, PartitionListing& listing);

}  // namespace velmora

/*
 * Turns a chosen drive, image or disk into the file systems to offer. It finds the disk path,
 * opens it through FileDevice, scans its partitions and reads each found volume's label. When
 * nothing is found, the listing carries a sentence for the user instead. A disk that opened and
 * scanned without error and without unreadable boot sectors also gets one whole-disk item marked
 * byContents.
 */
#include "app/core/file_system_listing.h"

#include <memory>

#include "app/core/status_texts.h"
#include "devices/partition_scan.h"
#include "ntfs/volume_label.h"
#include "platform/file_device.h"
#include "platform/result_text.h"
#include "sources/disk_source.h"
#include "sources/volume_source.h"

namespace velmora {

namespace {

constexpr std::uint64_t kSectorBytes = 512;

// The disk that holds the drive; empty when it cannot be told.
std::string DiskPathOf(const DeviceChoice& device, std::string& physicalDriveName, std::ostream& diagnostics,
                       const SystemRoots& roots) {
  // Images and whole disks already carry the path to open. Any other kind is looked up through
  // DriveSource, which may change physicalDriveName; a null result gives an empty path.
  if (device.kind == DeviceChoice::Kind::kImage || device.kind == DeviceChoice::Kind::kDisk) return device.name;
  const auto disk = DriveSource(device.name, physicalDriveName, diagnostics, roots);
  return disk ? disk->diskPath : std::string{};
}

}  // namespace

FileSystemListing ListFileSystems(const DeviceChoice& device, std::string& physicalDriveName,
                                  std::ostream& diagnostics, const SystemRoots& roots) {
  FileSystemListing listing;
  const std::string diskPath = DiskPathOf(device, physicalDriveName, diagnostics, roots);
  // An empty path stops the listing before anything is opened, and diskPath stays empty.
  if (diskPath.empty()) {
    listing.problem = "Cannot tell which disk holds " + device.name + ".";
    return listing;
  }
  listing.diskPath = diskPath;
  std::unique_ptr<FileDevice> disk;
  if (const ResultCode code = FileDevice::Open(diskPath, disk); code != ERROR_SUCCESS) {
    VolumeOpenResult failed;
    failed.code = code;
    // A default VolumeOpenResult with only its code set is used just to word the open failure for
    // the window.
    listing.problem = failed.Explain(diskPath, Audience::kWindow);
    return listing;
  }
  PartitionScan scan = ScanPartitions(*disk);
  for (DRIVEPACKET& packet : scan.items) {
    // The label is read at the partition's byte offset, StartSector times 512: a volume at sector
    // 2048 is read from byte 1048576.
    std::string label = ReadVolumeLabel(*disk, packet.StartSector * kSectorBytes);
    listing.items.push_back({std::move(packet), diskPath, std::move(label)});
  }
  // Any volume found counts as success, even when the scan also reported an error or unreadable
  // boot sectors; those are only explained when nothing is listed.
  if (!listing.items.empty()) return listing;
  if (scan.code != ERROR_SUCCESS) {
    listing.problem = "Cannot read the partition table of " + diskPath + ": " + DescribeResult(scan.code) + ".";
  } else if (!scan.unreadable.empty()) {
    // Only the first unreadable partition is named, by its drive number and result.
    listing.problem = "No NTFS file system found on " + diskPath + "; the boot sector of partition " +
                      std::to_string(scan.unreadable.front().driveNumber) +
                      " cannot be read: " + DescribeResult(scan.unreadable.front().code) + ". " + kNoFileSystemHint;
  } else {
    listing.problem = "No NTFS file system found on " + diskPath + ". " + kNoFileSystemHint;
    // What is left to offer: the whole disk, searched by its contents.
    DRIVEPACKET whole;
    whole.Title = kWholeDiskTitle;
    // Only whole sectors count: a disk of 1000 bytes gives 1 sector, and its last 488 bytes are
    // left out.
    whole.SectorCount = disk->Size() / kSectorBytes;
    FileSystemChoice item{whole, diskPath, ""};
    item.byContents = true;
    listing.items.push_back(std::move(item));
  }
  return listing;
}

}  // namespace velmora

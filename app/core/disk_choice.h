#pragma once
#include <vector>

#include "app/core/device_choice.h"
#include "platform/physical_disks.h"
#include "platform/system_roots.h"

namespace velmora {

// The drive list's item of a whole disk, by its model and size: "Disk sdb:
// SanDisk Cruzer Blade (14.5 GiB)" on Linux, "Disk 1: Samsung SSD 860 EVO
// (465.8 GiB)" on Windows, as Disk Management numbers disks.
DeviceChoice DiskChoiceOf(const PhysicalDisk& disk);

// The items of this system's physical disks (ListPhysicalDisks under
// `roots`), in the order people count them.
std::vector<DeviceChoice> PhysicalDiskChoices(const SystemRoots& roots);

}  // namespace velmora

/*
 * Builds one list item per system drive, with its display text, and sorts the items by name.
 */
#include "devices/drive_list.h"

#include <algorithm>

#include "devices/byte_size_text.h"
#include "devices/name_order.h"
#include "platform/system_drives.h"

namespace velmora {

namespace {

std::string ItemText(const DriveItem& item) {
  // Gives "sdb1 (14.9 GiB, USBDATA)", or "sdb1 (14.9 GiB)" without a label.
  std::string text = item.name + " (" + FormatByteSize(item.sizeBytes);
  if (!item.label.empty()) text += ", " + item.label;
  return text + ")";
}

DriveItem MakeItem(const SystemDrive& drive) {
  DriveItem item;
  item.name = drive.name;
  item.devicePath = drive.devicePath;
  item.sizeBytes = drive.sizeBytes;
  item.label = drive.label;
  item.removable = drive.removable;
  // The text is built last because ItemText reads the fields set above.
  item.text = ItemText(item);
  return item;
}

}  // namespace

std::vector<DriveItem> ListDrives(const SystemRoots& roots) {
  std::vector<DriveItem> drives;
  for (const SystemDrive& drive : ListSystemDrives(roots)) drives.push_back(MakeItem(drive));
  // std::sort is not stable, so drives with equal names come in no fixed order.
  std::sort(drives.begin(), drives.end(),
            [](const DriveItem& a, const DriveItem& b) { return NameOrderLess(a.name, b.name); });
  return drives;
}

}  // namespace velmora

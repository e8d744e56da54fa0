// The drive list's items of whole disks.
#include "app/core/disk_choice.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Covers three name forms: "sdb" is shown as it is, "PhysicalDrive1" by its number only, and an
// empty model drops the colon and the model.
TEST(DiskChoice, NamesTheDiskAsItsSystemNumbersItWithModelAndSize) {
  // 30310400 sectors of 512 bytes are 14.45 GiB, shown as 14.5; 500107862016 bytes are 465.76 GiB,
  // shown as 465.8.
  const struct {
    PhysicalDisk disk;
    const char* text;
  } cases[] = {
      {{"sdb", "/dev/sdb", "SanDisk Cruzer Blade", 30310400ULL * 512, true}, "Disk sdb: SanDisk Cruzer Blade (14.5 GiB)"},
      {{"PhysicalDrive1", "\\\\.\\PhysicalDrive1", "Samsung SSD 860 EVO", 500107862016ULL, false},
       "Disk 1: Samsung SSD 860 EVO (465.8 GiB)"},
      {{"nvme0n1", "/dev/nvme0n1", "", 8ULL << 20, false}, "Disk nvme0n1 (8.0 MiB)"},
  };
  for (const auto& c : cases) {
    const DeviceChoice choice = DiskChoiceOf(c.disk);
    EXPECT_EQ(choice.kind, DeviceChoice::Kind::kDisk);
    // The choice is named by the device path, while its text uses the short name.
    EXPECT_EQ(choice.name, c.disk.devicePath);
    EXPECT_EQ(choice.text, c.text);
  }
}

}  // namespace
}  // namespace velmora

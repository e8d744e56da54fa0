/*
 * Runs LocateVolume on Windows with four kinds of name: whole-disk names, drive letters missing
 * from this system, names that are no drive, and C:. Each test checks the lines written to the
 * stream and whether the physical drive name passed in is changed. A disk name sets the name
 * directly. A volume is opened and its disk asked for, and a volume that fails to open leaves the
 * name as it was. The C: test accepts either answer the system gives about disk extents.
 */
#include "devices/volume_location.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sources/disk_source.h"
#include "platform/volume_disk.h"

#include <windows.h>

namespace velmora {
namespace {

// A drive letter that names no drive on this system.
char AbsentLetter() {
  // GetLogicalDrives gives one bit per letter, with bit 0 for A, so Y tests bit 24. Letters from Y
  // down to D are tried, and 0 means every one of them is in use.
  const DWORD present = ::GetLogicalDrives();
  for (char letter = 'Y'; letter > 'C'; --letter) {
    if ((present & (1U << (letter - 'A'))) == 0) return letter;
  }
  return 0;
}

TEST(VolumeLocation, WholeDisksNameThemselves) {
  for (const std::string name : {"PhysicalDrive3", "\\\\.\\physicaldrive3", "//./PHYSICALDRIVE3"}) {
    // Seeded with another value so the test sees it overwritten.
    std::string physicalDriveName = "earlier";
    std::ostringstream out;
    EXPECT_TRUE(LocateVolume(name, physicalDriveName, out)) << name;
    EXPECT_EQ(physicalDriveName, "PhysicalDrive3");
    EXPECT_EQ(out.str(), "The below is a information about \\\\.\\PhysicalDrive3\n");
  }
  EXPECT_EQ(DiskDevicePath({}, "PhysicalDrive3"), "\\\\.\\PhysicalDrive3");
}

TEST(VolumeLocation, AVolumeThatCannotBeOpenedWritesOneLineAndKeepsTheDisk) {
  const char letter = AbsentLetter();
  ASSERT_NE(letter, 0);
  // Each spelling in the loop below is expected to be opened as this one device path.
  const std::string volume = std::string("\\\\.\\") + letter + ":";
  for (const std::string& name : {std::string(1, letter), std::string(1, letter) + ":", std::string(1, letter) + ":\\",
                                 volume}) {
    std::string physicalDriveName = "PhysicalDrive1";
    std::ostringstream out;
    EXPECT_FALSE(LocateVolume(name, physicalDriveName, out)) << name;
    EXPECT_EQ(physicalDriveName, "PhysicalDrive1");
    EXPECT_EQ(out.str(), "Open " + volume + " failed\n");
  }
}

TEST(VolumeLocation, NamesThatAreNoDriveAreNotOpened) {
  for (const std::string name : {"", "sdb1", "PhysicalDrive", "PhysicalDriveX", "CD:", "C:\\x"}) {
    std::string physicalDriveName;
    std::ostringstream out;
    EXPECT_FALSE(LocateVolume(name, physicalDriveName, out)) << name;
    // The failure line repeats the name exactly as given, the empty one included.
    EXPECT_EQ(out.str(), "Open " + name + " failed\n");
  }
}

TEST(VolumeLocation, APresentDriveIsOpenedAndItsDiskAskedFor) {
  // Whether the system tells the disk extents depends on it (Wine does
  // not); either way the lines come in their order.
  std::string physicalDriveName = "PhysicalDrive9";
  std::ostringstream out;
  const bool located = LocateVolume("C:", physicalDriveName, out);
  // Skips where even C: cannot be opened, which shows as the failure line coming first.
  if (out.str().starts_with("Open ")) GTEST_SKIP() << "the volume of C: cannot be opened here";
  const std::string info = "The below is a information about \\\\.\\C:\n";
  // If the disk extents were given, the name becomes that disk's and the source resolves to it. If
  // not, the control-code line precedes the info line and the seeded name stays.
  if (located) {
    EXPECT_EQ(out.str(), info);
    EXPECT_TRUE(physicalDriveName.starts_with("PhysicalDrive"));
    EXPECT_EQ(ResolveSource("C:", physicalDriveName, out)->diskPath, "\\\\.\\" + physicalDriveName);
  } else {
    EXPECT_EQ(out.str(), "Failed to issue the control code!\n" + info);
    EXPECT_EQ(physicalDriveName, "PhysicalDrive9");
  }
}

}  // namespace
}  // namespace velmora

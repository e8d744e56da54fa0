#include "recovery/output_guard.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/win32/disk_extents.h"

#include <windows.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

TEST(OutputGuard, AFolderOnTheSourceDiskIsDetected) {
  // The volume that holds the temporary folder, opened as a source (needs
  // administrator rights, and a system that shows its volumes' disks).
  const std::wstring folder = fs::temp_directory_path().wstring();
  ASSERT_GE(folder.size(), 2U);
  const std::string volume = std::string("\\\\.\\") + static_cast<char>(folder[0]) + ":";
  std::unique_ptr<FileDevice> device;
  if (FileDevice::Open(volume, device) != ERROR_SUCCESS) GTEST_SKIP() << volume << " cannot be opened here";
  std::set<std::uint32_t> disks;
  if (VolumeDiskNumbers(reinterpret_cast<HANDLE>(device->Handle()), disks) != ERROR_SUCCESS) {
    GTEST_SKIP() << "the system does not tell the disk extents of " << volume;
  }
  EXPECT_TRUE(OutputLiesOnSource(fs::temp_directory_path(), *device));
}

}  // namespace
}  // namespace velmora

/*
 * Tests FileDevice on a temporary regular file: the size it reports, exact reads inside the file,
 * and ERROR_HANDLE_EOF for any read that runs past the end. It also checks the codes Open returns
 * for a missing path, a folder and the null device.
 */
#include "platform/file_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_system.h"

namespace velmora {
namespace {

using testing::TempPath;

std::filesystem::path TempFile(const std::string& name, const std::string& contents) {
  const auto path = TempPath("fd-" + name);
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

TEST(FileDevice, ReadsExactlyAndNeverPastTheEnd) {
  const auto path = TempFile("image", std::string(1000, 'a') + std::string(24, 'b'));
  {
    std::unique_ptr<FileDevice> device;
    ASSERT_EQ(FileDevice::Open(path.string(), device), ERROR_SUCCESS);
    EXPECT_EQ(device->Size(), 1024U);
    EXPECT_FALSE(device->IsBlockDevice());
    std::vector<std::byte> buffer(24);
    ASSERT_EQ(device->ReadAt(1000, buffer), ERROR_SUCCESS);
    EXPECT_EQ(buffer.front(), std::byte{'b'});
    // A read that runs past the end fails; it is never filled up with zeros.
    std::vector<std::byte> past(512, std::byte{0x5A});
    EXPECT_EQ(device->ReadAt(600, past), ERROR_HANDLE_EOF);
    // The offset plus the length would overflow 64 bits, and the read still fails with
    // ERROR_HANDLE_EOF.
    EXPECT_EQ(device->ReadAt(UINT64_MAX - 10, past), ERROR_HANDLE_EOF);
  }
  std::filesystem::remove(path);
}

TEST(FileDevice, OpenFailuresSayWhy) {
  std::unique_ptr<FileDevice> device;
  EXPECT_EQ(FileDevice::Open(TempPath("fd-missing").string(), device), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FileDevice::Open(std::filesystem::temp_directory_path().string(), device), ERROR_DIRECTORY);
  EXPECT_EQ(FileDevice::Open(testing::NullDevicePath(), device), ERROR_BAD_FILE_TYPE);
  // After three failed opens the pointer is still empty.
  EXPECT_EQ(device, nullptr);
}

}  // namespace
}  // namespace velmora

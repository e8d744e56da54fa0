#include "platform/file_device.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>

#include "platform/errno_mapping.h"

namespace velmora {
namespace {

std::filesystem::path TempFile(const std::string& name, const std::string& contents) {
  const auto path = std::filesystem::temp_directory_path() / ("velmora-fd-" + std::to_string(::getpid()) + name);
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

TEST(FileDevice, OpensReadOnlyAndReadsExactly) {
  const auto path = TempFile("image", std::string(1000, 'a') + std::string(24, 'b'));
  std::unique_ptr<FileDevice> device;
  ASSERT_EQ(FileDevice::Open(path, device), ERROR_SUCCESS);
  // Opened for reading only, and asking for nothing that could change the file.
  EXPECT_EQ(FileDevice::kOpenFlags & (O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND), O_RDONLY);
  EXPECT_EQ(::fcntl(device->Descriptor(), F_GETFL) & O_ACCMODE, O_RDONLY);
  EXPECT_EQ(device->Size(), 1024U);
  std::vector<std::byte> buffer(24);
  ASSERT_EQ(device->ReadAt(1000, buffer), ERROR_SUCCESS);
  EXPECT_EQ(buffer.front(), std::byte{'b'});
  // A read that runs past the end fails; it is never filled up with zeros.
  std::vector<std::byte> past(512, std::byte{0x5A});
  EXPECT_EQ(device->ReadAt(600, past), ERROR_HANDLE_EOF);
  EXPECT_EQ(device->ReadAt(UINT64_MAX - 10, past), ERROR_HANDLE_EOF);
  std::filesystem::remove(path);
}

TEST(FileDevice, OpenFailuresSayWhy) {
  std::unique_ptr<FileDevice> device;
  EXPECT_EQ(FileDevice::Open("/nonexistent/velmora/image", device), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FileDevice::Open(std::filesystem::temp_directory_path(), device), ERROR_DIRECTORY);
  EXPECT_EQ(FileDevice::Open("/dev/null", device), ERROR_BAD_FILE_TYPE);
  EXPECT_EQ(device, nullptr);
}

TEST(ErrnoMapping, NeverYieldsTheReadersOwnCodes) {
  const ResultCode reserved[] = {ERROR_SUCCESS, ERROR_INVALID_ACCESS, ERROR_INVALID_DRIVE,
                                 ERROR_NO_MORE_FILES, ERROR_INVALID_PARAMETER, ERROR_BAD_DEVICE};
  for (int err = 0; err < 200; ++err) {
    const ResultCode code = ResultFromErrno(err);
    for (ResultCode r : reserved) EXPECT_NE(code, r) << "errno " << err;
  }
  EXPECT_EQ(ResultFromErrno(EACCES), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ResultFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ResultFromErrno(EIO), ERROR_READ_FAULT);
}

}  // namespace
}  // namespace velmora

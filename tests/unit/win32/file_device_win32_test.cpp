// How a source is opened on Windows, and how system errors become result codes.
#include "platform/file_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win32/system_error.h"
#include "test_system.h"

#include <windows.h>

namespace velmora {
namespace {

TEST(FileDevice, TheHandleRefusesWrites) {
  const auto path = testing::TempPath("fd-write");
  std::ofstream(path, std::ios::binary) << "image";
  {
    std::unique_ptr<FileDevice> device;
    ASSERT_EQ(FileDevice::Open(path.string(), device), ERROR_SUCCESS);
    const char byte = 'X';
    DWORD written = 0;
    OVERLAPPED at{};
    EXPECT_FALSE(::WriteFile(reinterpret_cast<HANDLE>(device->Handle()), &byte, 1, &written, &at));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Others may still open it, for reading and for writing: a mounted
    // volume stays in use while it is read.
    const HANDLE other = ::CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    ::CloseHandle(other);
  }
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "image");
  in.close();
  std::filesystem::remove(path);
}

TEST(FileDevice, ImageNamesInAnyCharacterSetOpen) {
  const std::string name = "fd-\xC3\xA9t\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC";  // "fd-été-日本"
  const auto path = std::filesystem::temp_directory_path() / std::filesystem::path(std::u8string(name.begin(), name.end()));
  std::ofstream(path, std::ios::binary) << "image";
  const std::u8string utf8 = path.u8string();
  std::unique_ptr<FileDevice> device;
  EXPECT_EQ(FileDevice::Open(std::string(utf8.begin(), utf8.end()), device), ERROR_SUCCESS);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->Size(), 5U);
  device.reset();
  std::filesystem::remove(path);
}

TEST(SystemError, PassesCodesOnSaveTheReadersOwn) {
  EXPECT_EQ(ResultFromSystemError(ERROR_ACCESS_DENIED), static_cast<ResultCode>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ResultFromSystemError(ERROR_CRC), static_cast<ResultCode>(ERROR_CRC));
  EXPECT_EQ(ResultFromSystemError(ERROR_SECTOR_NOT_FOUND), static_cast<ResultCode>(ERROR_SECTOR_NOT_FOUND));
  const DWORD reserved[] = {ERROR_SUCCESS, ERROR_INVALID_ACCESS, ERROR_INVALID_DRIVE,
                            ERROR_NO_MORE_FILES, ERROR_INVALID_PARAMETER, ERROR_BAD_DEVICE};
  for (DWORD code : reserved) {
    const ResultCode mapped = ResultFromSystemError(code);
    for (DWORD other : reserved) EXPECT_NE(mapped, static_cast<ResultCode>(other)) << code;
  }
}

}  // namespace
}  // namespace velmora

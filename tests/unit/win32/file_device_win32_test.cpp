// How a source is opened on Windows, and how system errors become result codes.
#include "platform/file_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/file_name_limit.h"
#include "platform/resilient_read.h"
#include "platform/result_text.h"
#include "platform/source_name.h"
#include "platform/win32/device_path.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"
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

TEST(FileDevice, VolumesAndShadowCopiesAreDevicesAndFilesWithinThemAreFiles) {
  const std::wstring guid = L"\\\\?\\Volume{0b8c1a2e-5f3d-11ee-8c99-0242ac120002}";
  const std::wstring shadow = L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy3";
  const struct {
    std::wstring name;
    std::wstring path;
    bool isDevice;
  } cases[] = {
      {L"D:", L"\\\\.\\D:", true},
      {L"d:\\", L"\\\\.\\d:", true},
      {L"\\\\.\\PhysicalDrive1", L"\\\\.\\PhysicalDrive1", true},
      {L"\\\\.\\C:\\", L"\\\\.\\C:", true},
      {guid, guid, true},
      {guid + L"\\", guid, true},  // with the backslash: the volume's root folder
      {shadow, shadow, true},
      {shadow + L"\\", shadow, true},
      {L"\\\\?\\globalroot\\device\\harddiskvolume2", L"\\\\?\\globalroot\\device\\harddiskvolume2", true},
      {shadow + L"\\images\\disk.img", shadow + L"\\images\\disk.img", false},
      {guid + L"\\disk.img", guid + L"\\disk.img", false},
      {L"\\\\?\\Volume{short}", L"\\\\?\\Volume{short}", false},
      {L"\\\\?\\C:\\images\\disk.img", L"\\\\?\\C:\\images\\disk.img", false},
      {L"C:\\images\\disk.img", L"C:\\images\\disk.img", false},
      {L"disk.img", L"disk.img", false},
  };
  for (const auto& c : cases) {
    const SourcePath source = SourcePathFor(c.name);
    EXPECT_EQ(source.path, c.path) << Utf8FromWide(c.name);
    EXPECT_EQ(source.isDevice, c.isDevice) << Utf8FromWide(c.name);
  }
}

TEST(SourceName, ADriveIsNamedWithoutTheColonThatWouldRunIntoTheMessages) {
  const struct {
    const char* source;
    const char* named;
  } cases[] = {
      {"C:", "drive C"},
      {"d:\\", "drive d"},
      {"\\\\.\\E:", "drive E"},
      {"\\\\.\\PhysicalDrive1", "\\\\.\\PhysicalDrive1"},
      {"C:\\images\\disk.img", "C:\\images\\disk.img"},
      {"disk.img", "disk.img"},
  };
  for (const auto& c : cases) EXPECT_EQ(SourceNameInMessages(c.source), c.named) << c.source;
}

// Windows counts a name in UTF-16 units, a folder of Linux's (a share, or
// Wine's own disk) in bytes: the limit is what the folder takes.
TEST(FileNameLimit, IsWhatTheFoldersFileSystemTakes) {
  const auto folder = testing::TempPath("name-limit");
  std::filesystem::create_directories(folder);
  const FileNameLimit limit = FileNameLimitIn(folder);
  EXPECT_EQ(limit.length, 255U);
  // 200 characters: 200 UTF-16 units, 400 bytes of UTF-8.
  const std::wstring name = folder.wstring() + L"\\" + std::wstring(200, L'\u00e9');
  const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  EXPECT_EQ(file != INVALID_HANDLE_VALUE, limit.unit == FileNameLimit::Unit::kUtf16Units);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  std::filesystem::remove(name);
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no probe is left behind";
  std::filesystem::remove(folder);
}

TEST(SystemError, MapsWhatWindowsSaysOfADiskToWhatReadingDoesNext) {
  struct Case {
    DWORD windows;
    ResultCode result;
    bool gone;  // reading stops rather than passing the place over
  };
  const Case cases[] = {
      // Passed on as they are.
      {ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, false},
      {ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION, false},
      {ERROR_HANDLE_EOF, ERROR_HANDLE_EOF, false},
      {ERROR_IO_DEVICE, ERROR_IO_DEVICE, false},
      // One place cannot be read: an unreadable sector.
      {ERROR_CRC, ERROR_READ_FAULT, false},
      {ERROR_SEEK, ERROR_READ_FAULT, false},
      {ERROR_SECTOR_NOT_FOUND, ERROR_READ_FAULT, false},
      {483, ERROR_READ_FAULT, false},  // a fatal hardware error of the device
      {ERROR_READ_FAULT, ERROR_READ_FAULT, false},
      // The disk has gone: unplugged, dismounted, its medium out or changed.
      {ERROR_NOT_READY, ERROR_NOT_READY, true},
      {ERROR_NO_MEDIA_IN_DRIVE, ERROR_NOT_READY, true},
      {ERROR_DEV_NOT_EXIST, ERROR_DEV_NOT_EXIST, true},
      {433, ERROR_DEV_NOT_EXIST, true},  // no such device
      {ERROR_FILE_INVALID, ERROR_DEV_NOT_EXIST, true},
      {ERROR_DEVICE_NOT_CONNECTED, ERROR_DEV_NOT_EXIST, true},
      {ERROR_MEDIA_CHANGED, ERROR_DEV_NOT_EXIST, true},
      {ERROR_DEVICE_REMOVED, ERROR_DEV_NOT_EXIST, true},
      // The reader's own outcomes never come from a device.
      {ERROR_SUCCESS, ERROR_GEN_FAILURE, false},
      {ERROR_INVALID_ACCESS, ERROR_GEN_FAILURE, false},
      {ERROR_NO_MORE_FILES, ERROR_GEN_FAILURE, false},
      {ERROR_INVALID_PARAMETER, ERROR_GEN_FAILURE, false},
      {ERROR_BAD_DEVICE, ERROR_GEN_FAILURE, false},
      {ERROR_INVALID_DRIVE, ERROR_PATH_NOT_FOUND, false},
  };
  for (const Case& c : cases) {
    const ResultCode result = ResultFromSystemError(c.windows);
    EXPECT_EQ(result, c.result) << c.windows;
    EXPECT_EQ(IsDeviceGone(result), c.gone) << c.windows;
    // Each is worded: none is shown as a bare number.
    EXPECT_EQ(DescribeResult(result).find("error "), std::string::npos) << c.windows;
  }
}

}  // namespace
}  // namespace velmora

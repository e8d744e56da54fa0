#include "platform/win32/system_error.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace velmora {

namespace {
// Windows codes that the compiler's headers do not name.
constexpr DWORD kErrorNoSuchDevice = 433;          // ERROR_NO_SUCH_DEVICE
constexpr DWORD kErrorDeviceHardwareError = 483;   // ERROR_DEVICE_HARDWARE_ERROR
}  // namespace

ResultCode ResultFromSystemError(std::uint32_t systemError) {
  switch (systemError) {
    case ERROR_INVALID_DRIVE: return ERROR_PATH_NOT_FOUND;
    case ERROR_SUCCESS:            // a failure that set no error
    case ERROR_INVALID_ACCESS:
    case ERROR_NO_MORE_FILES:
    case ERROR_INVALID_PARAMETER:  // a read the device does not take (alignment, range)
    case ERROR_BAD_DEVICE:
      return ERROR_GEN_FAILURE;
    // One place on the disk cannot be read: the sectors there are passed over.
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case kErrorDeviceHardwareError:
      return ERROR_READ_FAULT;
    // The disk itself is gone: unplugged, switched off, its medium taken out
    // or changed, or its volume dismounted. Every read after it would fail.
    case kErrorNoSuchDevice:
    case ERROR_FILE_INVALID:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_MEDIA_CHANGED:
    case ERROR_DEVICE_REMOVED:
      return ERROR_DEV_NOT_EXIST;
    case ERROR_NO_MEDIA_IN_DRIVE:
      return ERROR_NOT_READY;
    default:
      return systemError;
  }
}

ResultCode ResultFromLastError() { return ResultFromSystemError(::GetLastError()); }

std::string SystemErrorText(std::uint32_t systemError) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      systemError, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  if (text.empty()) return "Error " + std::to_string(systemError) + ".";
  return Utf8FromWide(text);
}

}  // namespace velmora

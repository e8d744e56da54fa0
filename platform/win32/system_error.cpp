#include "platform/win32/system_error.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace velmora {

ResultCode ResultFromSystemError(std::uint32_t systemError) {
  switch (systemError) {
    case ERROR_INVALID_DRIVE: return ERROR_PATH_NOT_FOUND;
    case ERROR_SUCCESS:            // a failure that set no error
    case ERROR_INVALID_ACCESS:
    case ERROR_NO_MORE_FILES:
    case ERROR_INVALID_PARAMETER:  // a read the device does not take (alignment, range)
    case ERROR_BAD_DEVICE:
      return ERROR_GEN_FAILURE;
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

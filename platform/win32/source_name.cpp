/*
 * Gives the texts that messages use for a source. A source that opens a drive letter's volume is
 * shown as "drive C"; any other source is shown as the user typed it.
 */
#include "platform/source_name.h"

#include "platform/win32/device_path.h"
#include "platform/win32/wide_text.h"

namespace velmora {

namespace {
constexpr std::wstring_view kVolumeOfDrive = L"\\\\.\\";
}  // namespace

std::string SourceNameInMessages(std::string_view source) {
  // "C:", "C:\" and "\\.\C:" all open "\\.\C:".
  const std::wstring device = SourcePathFor(WideFromUtf8(source)).path;
  // Only a device of exactly "\\.\" plus a letter and a colon, six characters, counts as a drive.
  // Longer device names fall through and are shown unchanged.
  if (device.size() == kVolumeOfDrive.size() + 2 && device.starts_with(kVolumeOfDrive) && device.back() == L':') {
    const wchar_t letter = device[kVolumeOfDrive.size()];
    if ((letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z')) {
      return "drive " + Utf8FromWide(std::wstring(1, letter));
    }
  }
  return std::string(source);
}

const char* SourceDeviceKind() { return "a drive, disk or volume"; }

const char* NotASourceText() { return "neither a drive, disk or volume nor an image file"; }

}  // namespace velmora

/*
 * Turns a source name the user gives into the path Windows opens, and says whether it is a device
 * or a file. Drive letters become device-namespace names, and names already in the device
 * namespace lose one final separator. Names under "\\?\" count as devices only when they name a
 * volume GUID or a GLOBALROOT device with nothing below it. Prefixes match without regard to case
 * and take either slash.
 */
#include "platform/win32/device_path.h"

#include <algorithm>
#include <string_view>

namespace velmora {

namespace {

constexpr std::wstring_view kDeviceNamespaces[] = {L"\\\\.\\", L"//./"};
constexpr std::wstring_view kWin32Namespaces[] = {L"\\\\?\\", L"//?/"};
// "\\?\Volume{" with its GUID in braces: 36 characters.
constexpr std::wstring_view kVolumePrefix = L"volume{";
constexpr std::size_t kGuidLength = 36;
constexpr std::wstring_view kGlobalRootPrefix = L"globalroot\\device\\";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

wchar_t Folded(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c - L'A' + L'a');
  // Lower-cases ASCII letters only and turns '/' into '\', so the lower-case, backslashed prefixes
  // match either form.
  return c == L'/' ? L'\\' : c;
}

// Object names ignore case; both separators are taken.
bool StartsWithFolded(std::wstring_view text, std::wstring_view prefix) {
  // Only `text` is folded, so `prefix` must already be lower case and use backslashes.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](wchar_t p, wchar_t t) { return p == Folded(t); });
}

// `rest` less one separator at its end.
std::wstring_view WithoutFinalSeparator(std::wstring_view rest) {
  if (!rest.empty() && IsSeparator(rest.back())) rest.remove_suffix(1);
  return rest;
}

bool HasNoSeparator(std::wstring_view text) { return std::none_of(text.begin(), text.end(), IsSeparator); }

// After "\\?\": "Volume{GUID}" or "GLOBALROOT\Device\Name", and nothing below.
bool IsVolumeObject(std::wstring_view name) {
  if (StartsWithFolded(name, kVolumePrefix)) {
    // Seven prefix characters, 36 of the GUID and the closing brace make 44. A name with a folder
    // after the brace is longer, or does not end in '}', and fails.
    return name.size() == kVolumePrefix.size() + kGuidLength + 1 && name.back() == L'}';
  }
  if (StartsWithFolded(name, kGlobalRootPrefix)) {
    const std::wstring_view device = name.substr(kGlobalRootPrefix.size());
    return !device.empty() && HasNoSeparator(device);
  }
  return false;
}

}  // namespace

SourcePath SourcePathFor(const std::wstring& name) {
  const std::wstring_view view = name;
  // "D:" and "D:\" both become "\\.\D:". A longer name such as "D:\x" falls through every check
  // and stays a file.
  if ((view.size() == 2 || (view.size() == 3 && IsSeparator(view[2]))) && IsDriveLetter(view[0]) && view[1] == L':') {
    return {std::wstring(L"\\\\.\\") + name.substr(0, 2), true};
  }
  for (const std::wstring_view prefix : kDeviceNamespaces) {
    // A bare "\\.\" with nothing after it is no device and ends up taken as a file.
    if (view.starts_with(prefix) && view.size() > prefix.size()) {
      return {std::wstring(WithoutFinalSeparator(view)), true};
    }
  }
  for (const std::wstring_view prefix : kWin32Namespaces) {
    if (!view.starts_with(prefix)) continue;
    const std::wstring_view object = WithoutFinalSeparator(view.substr(prefix.size()));
    // The prefix is kept as typed, slashes included. Anything below a volume or device, such as
    // "\\?\C:\images\disk.img", stays a file.
    if (IsVolumeObject(object)) return {std::wstring(prefix) + std::wstring(object), true};
  }
  return {name, false};
}

}  // namespace velmora

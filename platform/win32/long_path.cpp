/*
 * Converts any path to its "\\?\" long form by asking Windows for the full path and adding the
 * prefix that suits it. It finds the parent of such a path by cutting the string alone, with no
 * further system calls. A path already in long or device form passes through unchanged.
 */
#include "platform/win32/long_path.h"

#include <windows.h>

namespace velmora {

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

// Calls GetFullPathNameW twice: first with no buffer to learn the length including the ending
// zero, then to fill the buffer. A second answer of `needed` or more means the text no longer
// fits, and the result is then empty.
std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD written = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return {};
  full.resize(written);
  return full;
}

}  // namespace

std::wstring LongFullPath(const std::filesystem::path& path) {
  const std::wstring given = path.wstring();
  if (given.starts_with(kLongPrefix)) return given;
  std::wstring full = FullPath(given);
  if (full.empty() || full.starts_with(kLongPrefix) || full.starts_with(kDevicePrefix)) return full;
  // A UNC path such as "\\server\share\x" loses its two leading backslashes and becomes
  // "\\?\UNC\server\share\x".
  if (full.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + full.substr(2);
  return std::wstring(kLongPrefix) + full;
}

std::wstring LongParentPath(const std::wstring& longPath) {
  std::size_t end = longPath.size();
  while (end > 0 && longPath[end - 1] == L'\\') --end;
  // Example: "\\?\C:\a\" is trimmed to end after 'a', the search finds the backslash after "C:",
  // and the parent "\\?\C:" then gains its backslash. A backslash found inside the prefix itself
  // means there is no parent.
  const std::size_t slash = longPath.rfind(L'\\', end == 0 ? 0 : end - 1);
  if (slash == std::wstring::npos || slash < kLongPrefix.size()) return {};
  std::wstring parent = longPath.substr(0, slash);
  // "\\?\C:" names the volume's device, "\\?\C:\" its root folder.
  if (parent.ends_with(L':')) parent += L'\\';
  // The parent must be shorter than the trimmed path, so a caller that climbs folder by folder
  // cannot get the same string back.
  if (parent.size() >= end) return {};
  return parent;
}

}  // namespace velmora

/*
 * Converts text between UTF-8 and UTF-16, and from the ANSI code page to UTF-8, each with two
 * Win32 calls: the first asks how many units the result needs and the second fills a string of
 * exactly that size.
 */
#include "platform/win32/wide_text.h"

#include <climits>

#include <windows.h>

namespace velmora {

std::wstring WideFromUtf8(std::string_view text) {
  // Empty input, or input longer than INT_MAX, which the int length of the Win32 call cannot hold,
  // gives an empty string.
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), units);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

std::string Utf8FromAnsi(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int units = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), units);
  // The ANSI text, widened to UTF-16 above, is narrowed again as UTF-8.
  return Utf8FromWide(wide);
}

}  // namespace velmora

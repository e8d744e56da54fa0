#pragma once
// UTF-8, the text of the program, to and from UTF-16, the text of the Win32
// calls.
#include <string>
#include <string_view>

namespace velmora {

// Bytes that are no valid UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);
// Text in the system's ANSI code page (the local 8-bit one) to UTF-8.
std::string Utf8FromAnsi(std::string_view text);

}  // namespace velmora

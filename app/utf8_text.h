#pragma once
#include <string>
#include <string_view>

namespace velmora {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends one character as UTF-8; a surrogate or a value past U+10FFFF
// becomes U+FFFD.
void AppendUtf8(std::string& text, char32_t character);

// UTF-8 to UTF-16; each byte that is not part of a valid sequence becomes
// U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace velmora

#pragma once
#include <string>
#include <string_view>

#include "platform/byte_reader.h"

namespace velmora {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends one character as UTF-8; a surrogate or a value past U+10FFFF
// becomes U+FFFD.
void AppendUtf8(std::string& text, char32_t character);

// How many bytes at the start of `text` are whole, valid UTF-8 sequences.
std::size_t ValidUtf8Prefix(std::string_view text);

// UTF-8 to UTF-16; each byte that is not part of a valid sequence becomes
// U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// Converts UTF-16LE bytes to UTF-8, stopping at the first U+0000. An unpaired
// surrogate becomes U+FFFD; an odd trailing byte is ignored.
std::string Utf16LeToUtf8(ByteSpan utf16le);

}  // namespace velmora

/*
 * Converts text between UTF-8, UTF-16 and UTF-16LE bytes. DecodeAt is the only UTF-8 decoder:
 * ValidUtf8Prefix stops at its first failure, while Utf8ToUtf16 turns each failing byte into
 * U+FFFD and moves on by one byte. Utf16LeToUtf8 joins surrogate pairs first and passes every unit
 * to AppendUtf8, so any surrogate left alone becomes U+FFFD there.
 */
#include "platform/utf16.h"

namespace velmora {

namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character that starts at `text[i]` and its length in bytes, or
// nothing when the bytes there are no valid UTF-8 sequence.
bool DecodeAt(std::string_view text, std::size_t i, char32_t& character, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    character = lead;
    length = 1;
    return true;
  }
  // 0xC0 and 0xC1 are left out because they could only start an overlong form of ASCII. Bytes 0x80
  // to 0xBF (continuations) and 0xF5 upward fall to the rejecting branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07;
  } else {
    return false;
  }
  // A sequence cut off by the end of the text is invalid rather than read past the end.
  if (i + length > text.size()) return false;
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(byte)) return false;
    character = (character << 6) | (byte & 0x3F);
  }
  // The table is indexed by length and rejects overlong forms, so E0 80 80 decodes to 0, which is
  // below 0x800, and fails. The surrogate test rejects ED A0 80 (U+D800).
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  return character >= kSmallest[length] && character <= 0x10FFFF && !IsSurrogate(character);
}

}  // namespace

std::size_t ValidUtf8Prefix(std::string_view text) {
  std::size_t i = 0;
  char32_t character = 0;
  std::size_t length = 0;
  while (i < text.size() && DecodeAt(text, i, character, length)) i += length;
  return i;
}

void AppendUtf8(std::string& text, char32_t c) {
  if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacementCharacter;
  if (c < 0x80) {
    text.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (c >> 18)));
    text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c = 0;
    std::size_t length = 1;
    if (!DecodeAt(text, i, c, length)) {
      c = kReplacementCharacter;
      length = 1;
    }
    // For example, U+1F600 gives 0xF600 after subtracting 0x10000. That splits into 0x3D high and
    // 0x200 low, so the pair is D83D DE00.
    if (c >= 0x10000) {
      wide.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(c));
    }
    i += length;
  }
  return wide;
}

std::string Utf16LeToUtf8(ByteSpan utf16le) {
  std::string out;
  out.reserve(utf16le.size() / 2);
  const std::size_t units = utf16le.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t unit = *ReadU16(utf16le, 2 * i);
    if (unit == 0) break;
    // A high surrogate in the last unit has no partner to check, so it falls through and comes out
    // as U+FFFD.
    if (IsHighSurrogate(unit) && i + 1 < units) {
      const char32_t next = *ReadU16(utf16le, 2 * (i + 1));
      if (IsLowSurrogate(next)) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, unit);  // a lone surrogate comes out as U+FFFD
  }
  return out;
}

}  // namespace velmora

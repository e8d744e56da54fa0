/*
 * Decodes UTF-16LE into UTF-8. Utf16LeToUtf8 walks 16-bit units and joins each high surrogate with
 * a following low one into one code point. AppendUtf8 encodes each code point in one to four
 * bytes, chosen by its range.
 */
#include "ntfs/utf16.h"

namespace velmora {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Only surrogate pairs reach this branch, and they give at most 0x10FFFF, so c>>18 fits the
    // lead byte's three bits.
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string Utf16LeToUtf8(ByteSpan utf16le) {
  std::string out;
  out.reserve(utf16le.size() / 2);
  const std::size_t units = utf16le.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    // The read cannot fail, because i stays below units.
    const char32_t unit = *ReadU16(utf16le, 2 * i);
    if (unit == 0) break;
    if (IsHighSurrogate(unit) && i + 1 < units) {
      const char32_t next = *ReadU16(utf16le, 2 * (i + 1));
      if (IsLowSurrogate(next)) {
        // For example, D83D followed by DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    // A low surrogate with no high one before it, or a high surrogate at the end or before a
    // non-low unit, becomes the replacement character.
    AppendUtf8(out, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacement : unit);
  }
  return out;
}

}  // namespace velmora

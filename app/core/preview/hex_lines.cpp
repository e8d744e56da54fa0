/*
 * Turns bytes into hex-dump lines for the preview. HexLines cuts the span into 16-byte pieces, and
 * AppendLine writes each piece with its offset, a padded hex column and an ASCII column.
 */
#include "app/core/preview/hex_lines.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& text, std::uint64_t value, int digits) {
  // Writes the low `digits` nibbles, highest first; for example, 0x1A with 2 digits takes shift 4,
  // then shift 0, giving "1A".
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text.push_back(kDigits[(value >> shift) & 0xF]);
}

void AppendLine(std::string& text, ByteSpan line, std::uint64_t offset) {
  AppendHex(text, offset, 8);
  text += ' ';
  for (std::size_t i = 0; i < kHexLineBytes; ++i) {
    text += ' ';
    if (i < line.size()) {
      AppendHex(text, std::to_integer<unsigned>(line[i]), 2);
    } else {
      // A short last line is padded with blanks so that its ASCII column lines up with those of
      // full lines.
      text += "  ";
    }
  }
  text += "  ";
  for (std::byte byte : line) {
    const auto c = std::to_integer<unsigned char>(byte);
    text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
  }
  text += '\n';
}

}  // namespace

std::string HexLines(ByteSpan bytes, std::uint64_t firstOffset) {
  std::string text;
  text.reserve((bytes.size() / kHexLineBytes + 1) * (10 + 3 * kHexLineBytes + 2 + kHexLineBytes + 1));
  for (std::size_t at = 0; at < bytes.size(); at += kHexLineBytes) {
    // Only the final piece can be shorter than 16 bytes; 20 bytes give one piece of 16 and one of
    // 4, at offset firstOffset+16.
    const std::size_t length = std::min(kHexLineBytes, bytes.size() - at);
    AppendLine(text, bytes.subspan(at, length), firstOffset + at);
  }
  return text;
}

}  // namespace velmora

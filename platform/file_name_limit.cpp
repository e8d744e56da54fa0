#include "platform/file_name_limit.h"

namespace velmora {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// What the character whose UTF-8 starts at `at` counts in `unit`: its
// bytes, or one UTF-16 unit (two, a surrogate pair, beyond U+FFFF).
std::size_t CharacterLength(std::string_view text, std::size_t at, FileNameLimit::Unit unit) {
  std::size_t end = at + 1;
  while (end < text.size() && IsContinuation(text[end])) ++end;
  if (unit == FileNameLimit::Unit::kUtf8Bytes) return end - at;
  return static_cast<unsigned char>(text[at]) >= 0xF0 ? 2 : 1;
}

std::size_t NextCharacter(std::string_view text, std::size_t at) {
  ++at;
  while (at < text.size() && IsContinuation(text[at])) ++at;
  return at;
}

}  // namespace

std::size_t FileNameLimit::LengthOf(std::string_view text) const {
  std::size_t counted = 0;
  for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at)) counted += CharacterLength(text, at, unit);
  return counted;
}

std::string_view FileNameLimit::Cut(std::string_view text, std::size_t room) const {
  std::size_t used = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    used += CharacterLength(text, at, unit);
    if (used > room) break;
    at = NextCharacter(text, at);
  }
  return text.substr(0, at);
}

}  // namespace velmora

#include "recovery/safe_name.h"

#include <algorithm>

#include "recovery/output_folder.h"

namespace velmora {

namespace {

// Longer "extensions" are just part of the name.
constexpr std::size_t kMaxExtensionBytes = 16;

bool IsUnsafe(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F || c == '/' || c == '\\';
}

// Cuts `text` to at most `maxBytes` without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string SafeOutputName(std::string_view name, std::uint64_t entryNumber) {
  if (name.empty() || name == "." || name == "..") return "entry-" + std::to_string(entryNumber);
  std::string safe(name);
  std::ranges::replace_if(safe, IsUnsafe, '_');
  // Names of that form belong to files still being written.
  if (OutputFolder::IsTemporaryName(safe)) safe.front() = '_';
  return safe;
}

std::string NumberedName(std::string_view name, unsigned number, std::size_t maxBytes) {
  std::string_view stem = name;
  std::string_view extension;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= kMaxExtensionBytes) {
    stem = name.substr(0, dot);
    extension = name.substr(dot);
  }
  const std::string suffix = number > 1 ? " (" + std::to_string(number) + ")" : "";
  const std::size_t room = maxBytes > suffix.size() + extension.size() ? maxBytes - suffix.size() - extension.size() : 1;
  std::string result(CutUtf8(stem, room));
  result += suffix;
  result += extension;
  return result;
}

}  // namespace velmora

#include "recovery/safe_name.h"

#include <algorithm>
#include <cctype>

#include "recovery/output_folder.h"

namespace velmora {

namespace {

// Longer "extensions" are just part of the name.
constexpr std::size_t kMaxExtensionBytes = 16;

// Names that Windows takes for devices, with any extension ("nul.txt"),
// whatever their case. The digits include the superscripts ¹ ² ³.
constexpr std::string_view kDeviceNames[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "CONIN$", "CONOUT$",
    "COM0", "COM1", "COM2", "COM3", "COM4",   "COM5",    "COM6", "COM7", "COM8", "COM9",
    "COM\xC2\xB9", "COM\xC2\xB2", "COM\xC2\xB3",
    "LPT0", "LPT1", "LPT2", "LPT3", "LPT4",   "LPT5",    "LPT6", "LPT7", "LPT8", "LPT9",
    "LPT\xC2\xB9", "LPT\xC2\xB2", "LPT\xC2\xB3",
};

// Path separators and control characters, and the characters that a name
// on Windows cannot hold.
bool IsUnsafe(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F || std::string_view("/\\<>:\"|?*").find(c) != std::string_view::npos;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// "con", "Con.txt", "NUL .tar.gz": the part before the first dot, blanks
// after it dropped, is a device name.
bool IsDeviceName(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  return std::ranges::any_of(kDeviceNames, [base](std::string_view device) { return EqualsIgnoringCase(base, device); });
}

bool EndsInDotOrBlank(std::string_view name) { return !name.empty() && (name.back() == '.' || name.back() == ' '); }

}  // namespace

std::string SafeOutputName(std::string_view name, std::uint64_t entryNumber) {
  if (name.empty() || name == "." || name == "..") return "entry-" + std::to_string(entryNumber);
  std::string safe(name);
  std::ranges::replace_if(safe, IsUnsafe, '_');
  if (IsDeviceName(safe)) safe.insert(0, 1, '_');
  // Windows drops a trailing dot or blank, so that "a." would become "a".
  if (EndsInDotOrBlank(safe)) safe.back() = '_';
  // Names of that form belong to files still being written.
  if (OutputFolder::IsTemporaryName(safe)) safe.front() = '_';
  return safe;
}

std::string NumberedName(std::string_view name, unsigned number, const FileNameLimit& limit) {
  std::string_view stem = name;
  std::string_view extension;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= kMaxExtensionBytes) {
    stem = name.substr(0, dot);
    extension = name.substr(dot);
  }
  const std::string suffix = number > 1 ? " (" + std::to_string(number) + ")" : "";
  const std::size_t kept = limit.LengthOf(suffix) + limit.LengthOf(extension);
  const std::size_t room = limit.length > kept ? limit.length - kept : 1;
  std::string result(limit.Cut(stem, room));
  result += suffix;
  result += extension;
  // A cut can end the name in a dot or blank again.
  if (EndsInDotOrBlank(result)) result.back() = '_';
  return result;
}

}  // namespace velmora

/*
 * Maps device names to volume labels by reading udev's by-label links and undoing the escapes in
 * their names.
 */
#include "platform/linux/volume_labels.h"

#include <charconv>
#include <optional>
#include <system_error>

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEscapeStart = "\\x";
constexpr std::size_t kEscapeLength = 4;  // \xHH

std::optional<char> DecodeEscape(std::string_view text) {
  // An escape is exactly \x and two hex digits; "\xZ1" or a cut-off "\x2" is kept as plain text.
  if (text.size() < kEscapeLength || !text.starts_with(kEscapeStart)) return std::nullopt;
  unsigned value = 0;
  const char* digits = text.data() + kEscapeStart.size();
  const auto [end, error] = std::from_chars(digits, digits + 2, value, 16);
  if (error != std::errc{} || end != digits + 2) return std::nullopt;
  return static_cast<char>(value);
}

}  // namespace

std::string DecodeUdevName(std::string_view encoded) {
  std::string decoded;
  for (std::size_t i = 0; i < encoded.size();) {
    // "My\x20Disk" decodes to "My Disk".
    if (const auto escaped = DecodeEscape(encoded.substr(i))) {
      decoded.push_back(*escaped);
      i += kEscapeLength;
    } else {
      decoded.push_back(encoded[i]);
      ++i;
    }
  }
  return decoded;
}

std::map<std::string, std::string> ReadVolumeLabels(const fs::path& devRoot) {
  std::map<std::string, std::string> labels;
  std::error_code error;
  for (fs::directory_iterator it(devRoot / "disk" / "by-label", error), end; !error && it != end;
       it.increment(error)) {
    std::error_code linkError;
    const fs::path target = fs::read_symlink(it->path(), linkError);
    // Entries that are not readable links are skipped.
    if (linkError || target.filename().empty()) continue;
    // The key is the last part of the link target ("../../sdb1" gives sdb1); when two labels lead
    // to one device, the one read later wins.
    labels[target.filename().string()] = DecodeUdevName(it->path().filename().string());
  }
  return labels;
}

}  // namespace velmora

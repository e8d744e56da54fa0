/*
 * Decides whether a file's first bytes can be previewed as text, and converts them to UTF-8.
 * Byte-order marks are checked first, then plain UTF-8, then the local code page. Text holding a
 * binary control character is refused. `cut` means the bytes stop before the file ends.
 */
#include "app/core/preview/preview_text.h"

#include <algorithm>
#include <vector>

#include "app/core/rtf/code_page_1252.h"
#include "platform/utf16.h"
#ifdef _WIN32
#include "platform/win32/wide_text.h"
#endif

namespace velmora {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
// The longest UTF-8 sequence, less one: what a cut can leave of a character.
constexpr std::size_t kLongestCutCharacter = 3;

bool IsBinaryControl(char32_t c) {
  // Tab, LF, CR, FF and ESC count as text; other C0 controls and DEL count as binary. Bytes of
  // 0x80 and above pass this test.
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1B) || c == 0x7F;
}

bool HasBinaryControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return IsBinaryControl(static_cast<unsigned char>(c)); });
}

// UTF-16 after its mark: the units in little-endian order for the converter.
std::optional<std::string> Utf16Text(std::string_view units, bool bigEndian) {
  // An odd trailing byte, half a unit, is dropped; for example, 5 bytes give a 4-byte buffer, and
  // the loop stops at i=4.
  std::vector<std::byte> little(units.size() & ~std::size_t{1});
  for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
    little[i] = static_cast<std::byte>(units[bigEndian ? i + 1 : i]);
    little[i + 1] = static_cast<std::byte>(units[bigEndian ? i : i + 1]);
  }
  // The converter stops at U+0000, which no text holds: a binary file.
  for (std::size_t i = 0; i < little.size(); i += 2) {
    if (little[i] == std::byte{0} && little[i + 1] == std::byte{0}) return std::nullopt;
  }
  std::string text = Utf16LeToUtf8(little);
  if (HasBinaryControl(text)) return std::nullopt;
  return text;
}

std::optional<std::string> Utf8Text(std::string_view text, bool cut) {
  const std::size_t valid = ValidUtf8Prefix(text);
  // With `cut`, up to 3 trailing undecodable bytes are treated as a character split by the read
  // and are dropped; for example, 100 bytes with 98 valid give 98.
  const bool whole = valid == text.size() || (cut && text.size() - valid <= kLongestCutCharacter);
  if (!whole) return std::nullopt;
  std::string result(text.substr(0, valid));
  if (HasBinaryControl(result)) return std::nullopt;
  return result;
}

}  // namespace

std::string LocalCodePageToUtf8(std::string_view text) {
#ifdef _WIN32
  return Utf8FromAnsi(text);
#else
  std::string result;
  result.reserve(text.size());
  // Off Windows, each byte maps through Windows-1252 to a code point appended as UTF-8, so any
  // byte sequence yields text.
  for (char c : text) AppendUtf8(result, FromWindows1252(static_cast<std::uint8_t>(c)));
  return result;
#endif
}

std::optional<std::string> PreviewTextOf(ByteSpan bytes, bool cut) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with(kUtf8Mark)) return Utf8Text(text.substr(kUtf8Mark.size()), cut);
  if (text.starts_with(kUtf16LeMark)) return Utf16Text(text.substr(kUtf16LeMark.size()), false);
  if (text.starts_with(kUtf16BeMark)) return Utf16Text(text.substr(kUtf16BeMark.size()), true);
  // An empty file previews as empty text, not as binary.
  if (text.empty()) return std::string();
  if (auto utf8 = Utf8Text(text, cut)) return utf8;
  // Not UTF-8: if there is no binary control byte, the bytes are read in the local code page
  // instead.
  if (HasBinaryControl(text)) return std::nullopt;
  return LocalCodePageToUtf8(text);
}

}  // namespace velmora

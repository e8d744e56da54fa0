/*
 * Keeps an INI text as a list of lines, each holding its own line break, so Serialize gives back
 * the original bytes for every line left untouched. Lookups go section by section, working on
 * trimmed views and matching names without regard to ASCII case. SetValue rewrites one key line in
 * place or inserts a new one, so comments, order and line-break style survive. A section runs from
 * its header to the next header line or the end of the file.
 */
#include "app/core/settings/ini_file.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr std::string_view kBlanks = " \t";
// Only the first line is checked for the byte order mark, in FindSection.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names of different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  const std::string_view inside = trimmed.substr(1);
  return Trim(inside.substr(0, inside.find(']')));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  // Comment lines, section lines and lines without '=' are not keys. Only the first '=' splits, so
  // "a = b = c" gives key "a" and value "b = c".
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  const std::size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

bool IsQuoted(std::string_view value) {
  // A matching pair of double or single quotes counts; a lone '"' does not.
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

std::string_view Unquoted(std::string_view value) {
  return IsQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

// A value as it must be written to be read back unchanged.
std::string Quoted(std::string_view value) {
  // Values with blanks at either end, or that already look quoted, are wrapped in double quotes: "
  // a" is written as "\" a\"" and Unquoted gives back " a". An empty value stays empty.
  const bool needsQuotes = !value.empty() && (Trim(value) != value || IsQuoted(value));
  return needsQuotes ? "\"" + std::string(value) + "\"" : std::string(value);
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  IniFile file;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      // A last line with no break gets an empty lineBreak. Text that ends with a break produces no
      // empty line after it.
      file.lines_.push_back({std::string(text.substr(start)), ""});
      break;
    }
    // A "\r\n" counts as one break; a lone '\r' or '\n' is a break of its own.
    const std::size_t breakLength = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    file.lines_.push_back({std::string(text.substr(start, end - start)), std::string(text.substr(end, breakLength))});
    start = end + breakLength;
  }
  return file;
}

std::string IniFile::Serialize() const {
  std::string text;
  for (const Line& line : lines_) text.append(line.text).append(line.lineBreak);
  return text;
}

std::optional<std::size_t> IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string_view text = lines_[i].text;
    if (i == 0 && text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    const auto name = SectionName(text);
    if (name && SameName(*name, section)) return i;
  }
  return std::nullopt;
}

std::size_t IniFile::SectionEnd(std::size_t sectionLine) const {
  std::size_t i = sectionLine + 1;
  while (i < lines_.size() && !SectionName(lines_[i].text)) ++i;
  return i;
}

std::optional<std::size_t> IniFile::FindKey(std::size_t sectionLine, std::string_view key) const {
  const std::size_t end = SectionEnd(sectionLine);
  // The first matching key wins; later duplicates are never read or written.
  for (std::size_t i = sectionLine + 1; i < end; ++i) {
    const auto keyLine = ParseKeyLine(lines_[i].text);
    if (keyLine && SameName(keyLine->key, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  const auto sectionLine = FindSection(section);
  if (!sectionLine) return std::nullopt;
  const auto keyLine = FindKey(*sectionLine, key);
  if (!keyLine) return std::nullopt;
  // FindKey accepted this line, so ParseKeyLine is sure to succeed.
  return std::string(Unquoted(ParseKeyLine(lines_[*keyLine].text)->value));
}

// New lines copy the first break found in the file, or "\n" when the file has none.
std::string IniFile::NewLineBreak() const {
  for (const Line& line : lines_) {
    if (!line.lineBreak.empty()) return line.lineBreak;
  }
  return "\n";
}

void IniFile::InsertLine(std::size_t position, std::string text) {
  const std::string lineBreak = NewLineBreak();
  // A last line that had no break gets one, so the inserted line does not run into it.
  if (position > 0 && lines_[position - 1].lineBreak.empty()) lines_[position - 1].lineBreak = lineBreak;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position), Line{std::move(text), lineBreak});
}

bool IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  // Rejects names that could not be found again: a key with '=' would split elsewhere, a leading
  // ';' or '[' would make a comment or section line, blanks at the ends would be trimmed, and a
  // ']' in the section name would cut it short.
  const bool nameReadsBack = !key.empty() && Trim(key) == key && key.find('=') == std::string_view::npos &&
                             key.front() != ';' && key.front() != '[' && Trim(section) == section &&
                             section.find(']') == std::string_view::npos;
  if (!nameReadsBack || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;

  std::string line = std::string(key) + "=" + Quoted(value);
  const auto sectionLine = FindSection(section);
  // A missing section is appended at the end, followed by the key.
  if (!sectionLine) {
    InsertLine(lines_.size(), "[" + std::string(section) + "]");
    InsertLine(lines_.size(), std::move(line));
    return true;
  }
  if (const auto keyLine = FindKey(*sectionLine, key)) {
    // The whole line is replaced with "key=value"; anything else on it is lost.
    lines_[*keyLine].text = std::move(line);
    return true;
  }
  // After the section's last line that is not blank.
  std::size_t position = SectionEnd(*sectionLine);
  while (position > *sectionLine + 1 && Trim(lines_[position - 1].text).empty()) --position;
  InsertLine(position, std::move(line));
  return true;
}

}  // namespace velmora

#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The text of an INI file ("[section]" lines and "key=value" lines), read and
// changed the way the Windows profile functions do: section and key names
// match without regard to ASCII case, blanks around names and values do not
// count, and a value in matching quotes loses them. Everything that is not
// changed keeps its bytes, so Serialize(Parse(text)) == text.
class IniFile {
 public:
  static IniFile Parse(std::string_view text);

  // The value of the first `key` in the first section named `section`.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // Stores key=value, replacing the key's first line or adding the key (and
  // the section) when missing. False, and nothing changes, when a name or the
  // value holds a line break or the name could not be read back as given.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);

  std::string Serialize() const;

 private:
  struct Line {
    std::string text;        // without its line break
    std::string lineBreak;   // "\n", "\r\n", "\r" or "" for the last line
  };

  std::optional<std::size_t> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(std::size_t sectionLine, std::string_view key) const;
  std::size_t SectionEnd(std::size_t sectionLine) const;
  void InsertLine(std::size_t position, std::string text);
  std::string NewLineBreak() const;

  std::vector<Line> lines_;
};

}  // namespace velmora

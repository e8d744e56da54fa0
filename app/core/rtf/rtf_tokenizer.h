#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

struct RtfToken {
  enum class Kind { kGroupStart, kGroupEnd, kControlWord, kControlSymbol, kHexByte, kText, kEnd };

  Kind kind = Kind::kEnd;
  std::string_view word;           // kControlWord: its letters
  std::optional<int> parameter;    // kControlWord: its number, clamped to int
  char symbol = 0;                 // kControlSymbol: the character after '\'
  std::uint8_t byte = 0;           // kHexByte and kText
};

// Splits RTF text into tokens. Line breaks in the text are dropped, as RTF
// wants; a word's delimiting blank is taken with it.
class RtfTokenizer {
 public:
  explicit RtfTokenizer(std::string_view rtf) : rtf_(rtf) {}

  RtfToken Next();

 private:
  RtfToken ReadControl();
  std::optional<int> ReadParameter();

  std::string_view rtf_;
  std::size_t position_ = 0;
};

}  // namespace velmora

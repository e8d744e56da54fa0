/*
 * Splits an RTF string into tokens one at a time, reading from a position that only moves forward.
 * Next handles braces, backslashes and plain bytes; ReadControl reads what follows a backslash,
 * and ReadParameter reads a control word's optional signed number. A token's word is a view into
 * the input, so the input must outlive the tokens.
 */
#include "app/core/rtf/rtf_tokenizer.h"

#include <limits>

namespace velmora {

namespace {

// Longer words are cut to 32 letters. Digits past the tenth are read but not added to the value,
// so it stays at or below 9,999,999,999 and cannot overflow a long long.
constexpr std::size_t kMaxWordLetters = 32;
constexpr std::size_t kMaxParameterDigits = 10;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<int> HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

RtfToken Token(RtfToken::Kind kind) {
  RtfToken token;
  token.kind = kind;
  return token;
}

RtfToken ByteToken(RtfToken::Kind kind, std::uint8_t byte) {
  RtfToken token = Token(kind);
  token.byte = byte;
  return token;
}

}  // namespace

RtfToken RtfTokenizer::Next() {
  while (position_ < rtf_.size()) {
    const char c = rtf_[position_++];
    switch (c) {
      case '{': return Token(RtfToken::Kind::kGroupStart);
      case '}': return Token(RtfToken::Kind::kGroupEnd);
      case '\\': return ReadControl();
      case '\r':
      // Raw line breaks are dropped, as RTF requires.
      case '\n': continue;
      default: return ByteToken(RtfToken::Kind::kText, static_cast<std::uint8_t>(c));
    }
  }
  // A default token has kind kEnd, which ends the parser's loop.
  return {};
}

RtfToken RtfTokenizer::ReadControl() {
  // A backslash as the last byte ends the input.
  if (position_ >= rtf_.size()) return {};
  const char first = rtf_[position_];
  if (!IsLetter(first)) {
    ++position_;
    // A \' needs two more bytes that are both hex digits. Otherwise it becomes a control symbol
    // '\'', which the parser ignores, and the bytes after it are read as text.
    if (first == '\'' && position_ + 1 < rtf_.size()) {
      const auto high = HexValue(rtf_[position_]);
      const auto low = HexValue(rtf_[position_ + 1]);
      if (high && low) {
        position_ += 2;
        return ByteToken(RtfToken::Kind::kHexByte, static_cast<std::uint8_t>(*high * 16 + *low));
      }
    }
    RtfToken symbol = Token(RtfToken::Kind::kControlSymbol);
    symbol.symbol = first;
    return symbol;
  }
  const std::size_t start = position_;
  while (position_ < rtf_.size() && IsLetter(rtf_[position_]) && position_ - start < kMaxWordLetters) ++position_;
  RtfToken token = Token(RtfToken::Kind::kControlWord);
  token.word = rtf_.substr(start, position_ - start);
  // A word longer than any real one: the rest of its letters are dropped.
  while (position_ < rtf_.size() && IsLetter(rtf_[position_])) ++position_;
  token.parameter = ReadParameter();
  // One blank after the word is its delimiter and is consumed; a second blank is text.
  if (position_ < rtf_.size() && rtf_[position_] == ' ') ++position_;
  return token;
}

std::optional<int> RtfTokenizer::ReadParameter() {
  // A '-' counts as a sign only when a digit follows it, so in "\li-x" the '-' remains text.
  const bool negative = position_ + 1 < rtf_.size() && rtf_[position_] == '-' && IsDigit(rtf_[position_ + 1]);
  if (negative) ++position_;
  if (position_ >= rtf_.size() || !IsDigit(rtf_[position_])) return std::nullopt;
  long long value = 0;
  std::size_t digits = 0;
  for (; position_ < rtf_.size() && IsDigit(rtf_[position_]); ++position_, ++digits) {
    if (digits < kMaxParameterDigits) value = value * 10 + (rtf_[position_] - '0');
  }
  if (negative) value = -value;
  constexpr long long kLow = std::numeric_limits<int>::min();
  constexpr long long kHigh = std::numeric_limits<int>::max();
  return static_cast<int>(value < kLow ? kLow : value > kHigh ? kHigh : value);
}

}  // namespace velmora

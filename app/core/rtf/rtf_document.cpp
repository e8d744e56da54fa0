#include "app/core/rtf/rtf_document.h"

#include <algorithm>
#include <unordered_map>

#include "app/core/rtf/code_page_1252.h"
#include "app/core/rtf/rtf_tokenizer.h"
#include "platform/utf16.h"

namespace velmora {

namespace {

// Deeper nesting is read as text of the deepest group kept.
constexpr std::size_t kMaxGroupDepth = 256;
constexpr int kMaxHalfPoints = 400;
constexpr int kMaxTwips = 20000;
constexpr int kMaxFallbackCharacters = 16;
constexpr int kMaxColorIndex = 4096;

// kText sends characters into paragraphs, kColorTable collects \red, \green and \blue plus ';'
// separators, and kSkipped drops everything. Child groups copy their parent's destination, so the
// setting holds until the group that set it closes.
enum class Destination { kText, kColorTable, kSkipped };

// Pushed as a copy of the enclosing group's state on each '{' and popped on the matching '}'.
struct GroupState {
  RtfCharFormat chars;
  RtfParagraphFormat paragraph;
  Destination destination = Destination::kText;
  int fallbackCharacters = 1;  // \ucN
};

// Groups whose text is not part of the document.
constexpr std::string_view kSkippedDestinations[] = {
    "fonttbl",   "stylesheet",         "info",      "pict",         "header",  "footer",   "headerl",
    "headerr",   "footerl",            "footerr",   "listtable",    "listoverridetable",   "generator",
    "themedata", "colorschememapping", "datastore", "latentstyles", "rsidtbl", "xmlnstbl", "fldinst",
    "object",    "revtbl",             "filetbl",   "footnote",     "annotation",
};

bool IsSkippedDestination(std::string_view word) {
  return std::ranges::find(kSkippedDestinations, word) != std::end(kSkippedDestinations);
}

// Control words that stand for one character.
const std::unordered_map<std::string_view, char32_t>& CharacterWords() {
  // Built once, on the first call; each word maps to the code point it emits.
  static const std::unordered_map<std::string_view, char32_t> kWords = {
      {"tab", U'\t'},        {"line", 0x2028},     {"emdash", 0x2014},    {"endash", 0x2013},
      {"bullet", 0x2022},    {"lquote", 0x2018},   {"rquote", 0x2019},    {"ldblquote", 0x201C},
      {"rdblquote", 0x201D}, {"emspace", 0x2003},  {"enspace", 0x2002},   {"qmspace", 0x2005},
  };
  return kWords;
}

// A missing parameter gives `absent` unclamped, and a present one is clamped: Clamp(-5, 0, 400, 0)
// is 0 and Clamp(nullopt, 0, 16, 1) is 1.
int Clamp(std::optional<int> value, int low, int high, int absent) {
  return value ? std::clamp(*value, low, high) : absent;
}

// ParseRtf builds a fresh parser for each call, since Parse moves document_ out when it finishes.
class RtfParser {
 public:
  RtfDocument Parse(std::string_view rtf);

 private:
  void OnGroupStart();
  void OnGroupEnd();
  void OnControlWord(std::string_view word, std::optional<int> parameter);
  void OnControlSymbol(char symbol);
  void OnCharacter(char32_t character);
  void OnColorTableText(std::uint8_t byte);
  void OnFormatWord(std::string_view word, std::optional<int> parameter);
  void OnUnicode(int parameter);
  bool SkipsFallback();
  void Emit(char32_t character);
  void EndParagraph();

  GroupState& State() { return groups_.back(); }

  // Filled as paragraphs end and the colour table is read; returned by move.
  RtfDocument document_;
  RtfParagraph paragraph_;
  // Starts with one base state, which OnGroupEnd never pops, so State() always has an element to
  // return.
  std::vector<GroupState> groups_{GroupState{}};
  // Counts braces opened beyond kMaxGroupDepth, so their closing braces are matched without
  // popping groups that are kept.
  std::size_t groupsTooDeep_ = 0;
  // True only for the token that follows a pushed '{', so that \* in first position can mark the
  // group skipped.
  bool atGroupStart_ = false;
  int fallbackToSkip_ = 0;
  char16_t highSurrogate_ = 0;
  // Empty until a \red, \green or \blue appears, so a bare ';' adds an empty ("auto") table entry.
  std::optional<RtfColor> pendingColor_;
};

RtfDocument RtfParser::Parse(std::string_view rtf) {
  RtfTokenizer tokenizer(rtf);
  for (RtfToken token = tokenizer.Next(); token.kind != RtfToken::Kind::kEnd; token = tokenizer.Next()) {
    // The flag is read and cleared before dispatch, so only the first token after '{' sees it;
    // OnGroupStart sets it again for a new group.
    const bool groupJustStarted = atGroupStart_;
    atGroupStart_ = false;
    switch (token.kind) {
      case RtfToken::Kind::kGroupStart: OnGroupStart(); break;
      case RtfToken::Kind::kGroupEnd: OnGroupEnd(); break;
      case RtfToken::Kind::kControlWord: OnControlWord(token.word, token.parameter); break;
      case RtfToken::Kind::kControlSymbol:
        // In {\*\foo ...} the \* comes first, so the whole group is dropped. A \* anywhere else
        // goes to OnControlSymbol, which ignores it.
        if (token.symbol == '*' && groupJustStarted) {
          State().destination = Destination::kSkipped;
        } else {
          OnControlSymbol(token.symbol);
        }
        break;
      case RtfToken::Kind::kHexByte:
        if (!SkipsFallback()) OnCharacter(FromWindows1252(token.byte));
        break;
      case RtfToken::Kind::kText:
        // Colour table bytes never count against a pending fallback.
        if (State().destination == Destination::kColorTable) {
          OnColorTableText(token.byte);
        } else if (!SkipsFallback()) {
          OnCharacter(FromWindows1252(token.byte));
        }
        break;
      case RtfToken::Kind::kEnd: break;
    }
  }
  // Text after the last \par still becomes a paragraph.
  if (!paragraph_.runs.empty()) EndParagraph();
  return std::move(document_);
}

void RtfParser::OnGroupStart() {
  // A brace ends any fallback still pending.
  fallbackToSkip_ = 0;
  // Braces beyond the depth limit are only counted, and their content goes to the deepest group
  // kept.
  if (groups_.size() >= kMaxGroupDepth) {
    ++groupsTooDeep_;
    return;
  }
  // The copy makes changes inside the group disappear when it closes.
  groups_.push_back(State());
  atGroupStart_ = true;
}

void RtfParser::OnGroupEnd() {
  fallbackToSkip_ = 0;
  // Over-deep groups close first; a '}' with only the base state left is ignored, so extra closing
  // braces do no harm.
  if (groupsTooDeep_ > 0) {
    --groupsTooDeep_;
  } else if (groups_.size() > 1) {
    groups_.pop_back();
  }
}

// Each call uses up one fallback unit and reports it. Callers make the call only for tokens that
// count as fallback characters.
bool RtfParser::SkipsFallback() {
  if (fallbackToSkip_ == 0) return false;
  --fallbackToSkip_;
  return true;
}

void RtfParser::OnControlWord(std::string_view word, std::optional<int> parameter) {
  if (State().destination == Destination::kSkipped) return;
  if (State().destination == Destination::kColorTable) {
    if (word == "red" || word == "green" || word == "blue") {
      if (!pendingColor_) pendingColor_ = RtfColor{};
      // A missing or out-of-range value is clamped: \red300 gives 255 and a bare \red gives 0.
      const auto value = static_cast<std::uint8_t>(Clamp(parameter, 0, 255, 0));
      (word == "red" ? pendingColor_->red : word == "green" ? pendingColor_->green : pendingColor_->blue) = value;
    }
    return;
  }
  if (word == "u") {
    OnUnicode(parameter.value_or(0));
    return;
  }
  if (SkipsFallback()) return;
  if (IsSkippedDestination(word)) {
    State().destination = Destination::kSkipped;
  } else if (word == "colortbl") {
    State().destination = Destination::kColorTable;
    // An unfinished colour from an earlier table must not leak into this one.
    pendingColor_.reset();
  } else if (word == "par" || word == "page" || word == "sect") {
    EndParagraph();
  } else if (const auto character = CharacterWords().find(word); character != CharacterWords().end()) {
    OnCharacter(character->second);
  } else {
    OnFormatWord(word, parameter);
  }
}

void RtfParser::OnFormatWord(std::string_view word, std::optional<int> parameter) {
  RtfCharFormat& chars = State().chars;
  RtfParagraphFormat& paragraph = State().paragraph;
  // A bare switch word means on and a zero parameter means off: \b turns bold on and \b0 turns it
  // off.
  const bool on = parameter.value_or(1) != 0;
  if (word == "b") chars.bold = on;
  else if (word == "i") chars.italic = on;
  else if (word == "ul") chars.underline = on;
  else if (word == "ulnone") chars.underline = false;
  else if (word == "fs") chars.halfPoints = Clamp(parameter, 0, kMaxHalfPoints, 0);
  else if (word == "cf") chars.colorIndex = Clamp(parameter, 0, kMaxColorIndex, 0);
  else if (word == "plain") chars = RtfCharFormat{};
  else if (word == "pard") paragraph = RtfParagraphFormat{};
  else if (word == "ql") paragraph.alignment = RtfAlignment::kLeft;
  else if (word == "qc") paragraph.alignment = RtfAlignment::kCenter;
  else if (word == "qr") paragraph.alignment = RtfAlignment::kRight;
  else if (word == "qj") paragraph.alignment = RtfAlignment::kJustify;
  else if (word == "li") paragraph.leftIndentTwips = Clamp(parameter, 0, kMaxTwips, 0);
  else if (word == "sa") paragraph.spaceAfterTwips = Clamp(parameter, 0, kMaxTwips, 0);
  else if (word == "uc") State().fallbackCharacters = Clamp(parameter, 0, kMaxFallbackCharacters, 1);
}

void RtfParser::OnUnicode(int parameter) {
  // \uN is a signed 16-bit number: characters above U+7FFF are written negative.
  fallbackToSkip_ = 0;
  auto code = static_cast<char16_t>(kReplacementCharacter);
  if (parameter >= -32768 && parameter <= 65535) code = static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter);
  if (code >= 0xDC00 && code <= 0xDFFF && highSurrogate_ != 0) {
    // For example, 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const char32_t combined = 0x10000 + ((char32_t{highSurrogate_} - 0xD800) << 10) + (code - 0xDC00);
    highSurrogate_ = 0;
    Emit(combined);
  } else if (code >= 0xD800 && code <= 0xDBFF) {
    // Two high halves in a row: the first one becomes U+FFFD and the second one waits.
    if (highSurrogate_ != 0) Emit(kReplacementCharacter);
    highSurrogate_ = code;
  } else {
    // BMP characters, and low halves with no pending high half, go through OnCharacter, which
    // turns a high half left waiting into U+FFFD.
    OnCharacter(code);
  }
  fallbackToSkip_ = State().fallbackCharacters;
}

void RtfParser::OnControlSymbol(char symbol) {
  // Control symbols count as fallback characters and are ignored outside text destinations.
  if (State().destination != Destination::kText || SkipsFallback()) return;
  switch (symbol) {
    case '\\':
    case '{':
    case '}': OnCharacter(static_cast<char32_t>(symbol)); break;
    // \~ gives a no-break space and \_ gives a non-breaking hyphen.
    case '~': OnCharacter(0x00A0); break;
    case '_': OnCharacter(0x2011); break;
    // The tokenizer drops raw line breaks, but a backslash followed by a line break arrives here
    // as a symbol and ends the paragraph.
    case '\r':
    case '\n': EndParagraph(); break;
    default: break;  // "\-" (optional hyphen) and unknown symbols
  }
}

void RtfParser::OnColorTableText(std::uint8_t byte) {
  // Only ';' closes an entry; blanks and any other bytes between entries are ignored.
  if (byte != ';') return;
  // The table's position numbers are what \cfN refers to.
  document_.colors.push_back(pendingColor_);
  pendingColor_.reset();
}

void RtfParser::OnCharacter(char32_t character) {
  if (State().destination != Destination::kText) return;
  // Control characters are dropped, except tab.
  if (character < 0x20 && character != U'\t') return;
  // A high half with no low half is shown as U+FFFD before the character that follows it.
  if (highSurrogate_ != 0) {
    highSurrogate_ = 0;
    Emit(kReplacementCharacter);
  }
  Emit(character);
}

void RtfParser::Emit(char32_t character) {
  // Consecutive characters in the same format share a run; "a{\b b}c" gives three runs: plain,
  // bold, plain.
  if (paragraph_.runs.empty() || !(paragraph_.runs.back().format == State().chars)) {
    paragraph_.runs.push_back(RtfRun{{}, State().chars});
  }
  AppendUtf8(paragraph_.runs.back().text, character);
}

void RtfParser::EndParagraph() {
  if (highSurrogate_ != 0) {
    highSurrogate_ = 0;
    Emit(kReplacementCharacter);
  }
  // A paragraph takes the paragraph formatting in effect at its end, not at its start.
  paragraph_.format = State().paragraph;
  document_.paragraphs.push_back(std::move(paragraph_));
  // The moved-from paragraph is reset so the next one starts with no runs.
  paragraph_ = RtfParagraph{};
}

}  // namespace

std::string RtfParagraph::Text() const {
  std::string text;
  for (const RtfRun& run : runs) text += run.text;
  return text;
}

std::optional<RtfColor> RtfDocument::Color(int index) const {
  // Index 0 always returns nothing, even if the table has an entry there, because colorIndex 0
  // means the viewer's own colour. Indexes past the table also return nothing.
  if (index <= 0 || static_cast<std::size_t>(index) >= colors.size()) return std::nullopt;
  return colors[static_cast<std::size_t>(index)];
}

RtfDocument ParseRtf(std::string_view rtf) { return RtfParser().Parse(rtf); }

}  // namespace velmora

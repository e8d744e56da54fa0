#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// What the guide viewer shows of an RTF document: paragraphs of runs of text
// with their character formatting. Fonts, pictures, fields and every control
// word outside that are left out.
struct RtfColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const RtfColor&, const RtfColor&) = default;
};

struct RtfCharFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 0;  // font size from \fsN; 0: the viewer's own size
  int colorIndex = 0;  // into the colour table; 0: the viewer's own colour
  friend bool operator==(const RtfCharFormat&, const RtfCharFormat&) = default;
};

enum class RtfAlignment { kLeft, kCenter, kRight, kJustify };

struct RtfParagraphFormat {
  RtfAlignment alignment = RtfAlignment::kLeft;
  int leftIndentTwips = 0;
  int spaceAfterTwips = 0;
  friend bool operator==(const RtfParagraphFormat&, const RtfParagraphFormat&) = default;
};

struct RtfRun {
  std::string text;  // UTF-8; "\t" for a tab, U+2028 for a line break
  RtfCharFormat format;
};

struct RtfParagraph {
  std::vector<RtfRun> runs;
  RtfParagraphFormat format;

  std::string Text() const;
};

struct RtfDocument {
  // The colour table; an entry without a colour ("auto") is empty.
  std::vector<std::optional<RtfColor>> colors;
  std::vector<RtfParagraph> paragraphs;

  // The colour of a run, when the table gives it one.
  std::optional<RtfColor> Color(int index) const;
};

// Reads RTF text. It never fails: control words it does not know are skipped,
// ignorable destinations ({\*...}) and font, style and info tables are left
// out, and broken nesting ends quietly. Bytes of text and \'hh escapes are
// taken as Windows-1252; \uN escapes give their character and skip the \ucN
// fallback characters that follow.
RtfDocument ParseRtf(std::string_view rtf);

}  // namespace velmora

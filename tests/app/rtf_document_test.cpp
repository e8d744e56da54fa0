/*
 * Tests ParseRtf, which turns RTF text into an RtfDocument: a list of paragraphs, each with its
 * own paragraph format and a list of runs, plus a colour table read through Color. A table of
 * cases checks only the plain text of each paragraph, covering escapes, Unicode with fallback
 * characters, skipped destinations and malformed input. The later tests check character formatting
 * per group, paragraph formatting, very deep nesting and the guide files kept beside the sources.
 */
#include "app/core/rtf/rtf_document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace velmora {
namespace {

// Collects each paragraph's Text in order. An empty paragraph becomes an empty string, so the
// vector's size is always the paragraph count and whole documents compare in one EXPECT_EQ.
std::vector<std::string> Texts(const RtfDocument& document) {
  std::vector<std::string> texts;
  for (const RtfParagraph& paragraph : document.paragraphs) texts.push_back(paragraph.Text());
  return texts;
}

// One text case: name only labels a failure, rtf is the input, and paragraphs holds the expected
// text of each paragraph in order.
struct TextCase {
  const char* name;
  const char* rtf;
  std::vector<std::string> paragraphs;
};

TEST(RtfDocument, ReadsTheTextOfEachParagraph) {
  const TextCase cases[] = {
      {"plain", R"({\rtf1\ansi Hello world\par Second\par})", {"Hello world", "Second"}},
      {"last paragraph without a par", R"({\rtf1 one\par two})", {"one", "two"}},
      {"empty paragraph kept", R"({\rtf1 a\par\par b})", {"a", "", "b"}},
      {"word delimiter blank is eaten", R"({\rtf1\b bold\b0 text})", {"boldtext"}},
      {"line breaks in the source are not text", "{\\rtf1 a\r\nb\\par}", {"ab"}},
      {"escaped characters", R"({\rtf1 \{x\} back\\slash\~nb})", {"{x} back\\slash\xC2\xA0nb"}},
      {"hex escape in Windows-1252", R"({\rtf1 caf\'e9 \'80})", {"caf\xC3\xA9 \xE2\x82\xAC"}},
      {"unicode with fallback", R"({\rtf1 a\u8212?b\uc2\u196xyc})", {"a\xE2\x80\x94" "b\xC3\x84" "c"}},
      {"negative unicode", R"({\rtf1 \u-3?})", {"\xEF\xBF\xBD"}},
      {"surrogate pair", R"({\rtf1 \u-10179?\u-8704?!})", {"\xF0\x9F\x98\x80!"}},
      {"lone surrogate", R"({\rtf1 \u-10179?x})", {"\xEF\xBF\xBDx"}},
      {"unknown words skipped", R"({\rtf1\frobnicate12 \zzz a\foo-3 b})", {"ab"}},
      {"tables of fonts and info skipped", R"({\rtf1{\fonttbl{\f0 Tahoma;}}{\info{\title T}}x})", {"x"}},
      {"ignorable destination skipped", R"({\rtf1{\*\generator Writer;}{\*\unknown {nested} text}y})", {"y"}},
      {"unknown destination shows its text", R"({\rtf1{\field{\*\fldinst HYPERLINK x}{\fldrslt shown}}})", {"shown"}},
      {"character words", R"({\rtf1 a\tab b\line c\emdash\bullet})", {"a\tb\xE2\x80\xA8" "c\xE2\x80\x94\xE2\x80\xA2"}},
      {"unbalanced closing braces", R"(}}{\rtf1 a}}}b)", {"ab"}},
      {"unterminated group and backslash", R"({\rtf1 a{\b b\)", {"ab"}},
      {"huge parameter", R"({\rtf1\fs99999999999999999999 a\u99999999999?b})", {"a\xEF\xBF\xBD" "b"}},
      {"not RTF at all", "just text", {"just text"}},
  };
  // Streaming c.name after the check labels which case failed, since all cases run in one test.
  for (const TextCase& c : cases) EXPECT_EQ(Texts(ParseRtf(c.rtf)), c.paragraphs) << c.name;
}

// Runs split wherever the format changes. Of the two blanks after \b0, the first only ends the
// word, so " italic" starts with one blank; the same happens after \plain. The colour table begins
// with an empty entry, so index 0 is that empty entry and \cf1 is the first real colour.
TEST(RtfDocument, KeepsCharacterFormattingPerGroup) {
  const RtfDocument document =
      ParseRtf(R"({\rtf1{\colortbl ;\red255\green0\blue0;\red0\green128\blue255;})"
               R"(\b bold \i both\b0  italic\i0 {\ul\fs32\cf1 big red} {\cf2 blue}\plain  plain\par})");
  ASSERT_EQ(document.paragraphs.size(), 1U);
  const auto& runs = document.paragraphs[0].runs;
  // Seven runs: "bold ", "both", " italic", the underlined group, the blank after it, "blue", and
  // " plain".
  ASSERT_EQ(runs.size(), 7U);
  EXPECT_EQ(runs[0].text, "bold ");
  EXPECT_TRUE(runs[0].format.bold && !runs[0].format.italic);
  EXPECT_EQ(runs[1].text, "both");
  EXPECT_TRUE(runs[1].format.bold && runs[1].format.italic);
  EXPECT_EQ(runs[2].text, " italic");
  EXPECT_TRUE(!runs[2].format.bold && runs[2].format.italic);
  EXPECT_EQ(runs[3].text, "big red");
  EXPECT_TRUE(runs[3].format.underline);
  EXPECT_EQ(runs[3].format.halfPoints, 32);
  EXPECT_EQ(document.Color(runs[3].format.colorIndex), (RtfColor{255, 0, 0}));
  EXPECT_EQ(runs[4].text, " ");  // back outside the group: no underline, size or colour
  EXPECT_EQ(runs[4].format, RtfCharFormat{});
  EXPECT_EQ(document.Color(runs[5].format.colorIndex), (RtfColor{0, 128, 255}));
  EXPECT_EQ(runs[6].text, " plain");
  EXPECT_EQ(runs[6].format, RtfCharFormat{});
  // Index 0, the empty first entry, and index 9, past the table's end, both give no colour.
  EXPECT_EQ(document.Color(0), std::nullopt);
  EXPECT_EQ(document.Color(9), std::nullopt);
}

TEST(RtfDocument, KeepsParagraphFormatting) {
  // \pard resets the paragraph format to its defaults. The second paragraph is therefore
  // left-aligned even though \qc came before it, and the third has no changes at all.
  const RtfDocument document = ParseRtf(R"({\rtf1\pard\qc\sa120 Title\par\pard\li360 item\par\pard plain\par})");
  ASSERT_EQ(document.paragraphs.size(), 3U);
  EXPECT_EQ(document.paragraphs[0].format.alignment, RtfAlignment::kCenter);
  EXPECT_EQ(document.paragraphs[0].format.spaceAfterTwips, 120);
  EXPECT_EQ(document.paragraphs[1].format.leftIndentTwips, 360);
  EXPECT_EQ(document.paragraphs[1].format.alignment, RtfAlignment::kLeft);
  EXPECT_EQ(document.paragraphs[2].format, RtfParagraphFormat{});
}

TEST(RtfDocument, DeepNestingEndsQuietly) {
  // A hundred thousand nested groups with \b inside. The text both inside and after them must
  // still come out as one paragraph, with the blank before "end" kept.
  const std::string deep = "{\\rtf1 " + std::string(100000, '{') + "\\b deep" + std::string(100000, '}') + " end}";
  const RtfDocument document = ParseRtf(deep);
  ASSERT_EQ(document.paragraphs.size(), 1U);
  EXPECT_EQ(document.paragraphs[0].Text(), "deep end");
}

// Reads each guide from VELMORA_GUIDE_SOURCE_DIR. Its first paragraph must be the title with a
// bold first run, the given sentence must appear somewhere, and no backslash or brace may reach
// the text.
TEST(RtfDocument, ReadsTheGuideDocuments) {
  struct Guide {
    const char* file;
    const char* title;
    const char* holds;
  };
  for (const Guide& guide : {Guide{"help.rtf", "Restore Guide", "Never restore onto the disk you are recovering."},
                             Guide{"search.rtf", "Searching by name", "Capital and small letters A to Z"},
                             Guide{"about.rtf", "Velmora 1.0.2", "never writes to it"}}) {
    // Binary mode passes the file's line endings to the parser unchanged. A missing file reads as
    // empty, and the ASSERT below then stops the test and names the file.
    std::ifstream in(std::string(VELMORA_GUIDE_SOURCE_DIR) + "/" + guide.file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const RtfDocument document = ParseRtf(text.str());
    ASSERT_FALSE(document.paragraphs.empty()) << guide.file;
    EXPECT_EQ(document.paragraphs[0].Text(), guide.title) << guide.file;
    EXPECT_TRUE(document.paragraphs[0].runs[0].format.bold) << guide.file;
    std::string all;
    // Paragraphs are joined with newlines, so the sentence searched for must lie within a single
    // paragraph.
    for (const std::string& paragraph : Texts(document)) all += paragraph + "\n";
    EXPECT_NE(all.find(guide.holds), std::string::npos) << guide.file;
    EXPECT_EQ(all.find('\\'), std::string::npos) << guide.file;  // no control word leaks into the text
    EXPECT_EQ(all.find('{'), std::string::npos) << guide.file;
  }
}

}  // namespace
}  // namespace velmora

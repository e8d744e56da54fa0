/*
 * Checks IniFile's reading and writing. One table of parse cases is read through Value. Unchanged
 * files must serialize byte for byte, and SetValue must add, replace and append. Values must read
 * back exactly as written, and SetValue must refuse input that could not be read back. Every read
 * looks up the same section and key, so only the text varies.
 */
#include "app/core/settings/ini_file.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A parse case holds a label for failure output, the file text, and the expected value, or nullopt
// when the key is not found.
struct ReadCase {
  const char* name;
  const char* text;
  std::optional<std::string> value;  // of Settings / DelDirPath->Caption
};

// Section and key names match without regard to case or surrounding blanks, and a quoted value
// keeps its inner spaces. Only the first [Settings] section counts, so a key in a repeated section
// is not found.
TEST(IniFile, ReadsValuesAsTheProfileFunctionsDo) {
  const ReadCase cases[] = {
      {"empty file", "", std::nullopt},
      {"no section", "DelDirPath->Caption=/a\n", std::nullopt},
      {"other section", "[Other]\nDelDirPath->Caption=/a\n", std::nullopt},
      {"key absent", "[Settings]\nOther=/a\n", std::nullopt},
      {"empty value", "[Settings]\nDelDirPath->Caption=\n", ""},
      {"plain", "[Settings]\nDelDirPath->Caption=/data/out\n", "/data/out"},
      {"case and blanks", " [ settings ] \n\tdeldirpath->CAPTION =  /data/out  \n", "/data/out"},
      {"quoted", "[Settings]\nDelDirPath->Caption=\" /a b \"\n", " /a b "},
      {"CRLF, no final break", "[Settings]\r\nDelDirPath->Caption=/x", "/x"},
      {"byte order mark", "\xEF\xBB\xBF[Settings]\nDelDirPath->Caption=/bom\n", "/bom"},
      {"first key wins", "[Settings]\nDelDirPath->Caption=/1\nDelDirPath->Caption=/2\n", "/1"},
      {"first section wins", "[Settings]\nX=1\n[Settings]\nDelDirPath->Caption=/2\n", std::nullopt},
      {"comment is no key", "[Settings]\n;DelDirPath->Caption=/a\n", std::nullopt},
      {"equals in value", "[Settings]\nDelDirPath->Caption=/a=b\n", "/a=b"},
      {"section ends at the next", "[Settings]\n[Next]\nDelDirPath->Caption=/a\n", std::nullopt},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(IniFile::Parse(c.text).Value("Settings", "DelDirPath->Caption"), c.value) << c.name;
  }
}

TEST(IniFile, WritingKeepsEveryOtherByte) {
  const std::string original = "; kept\r\n[Other]\r\nA=1\r\n\r\n[Settings]\r\nB=2\r\n\r\n[Last]\r\nC=3";
  // An unchanged file comes back byte for byte, including its comment and CRLF breaks.
  EXPECT_EQ(IniFile::Parse(original).Serialize(), original);

  IniFile added = IniFile::Parse(original);
  ASSERT_TRUE(added.SetValue("Settings", "DelDirPath->Caption", "/out"));
  // The new key goes after the section's last key, before the blank line that ends the section,
  // with the file's CRLF break.
  EXPECT_EQ(added.Serialize(),
            "; kept\r\n[Other]\r\nA=1\r\n\r\n[Settings]\r\nB=2\r\nDelDirPath->Caption=/out\r\n\r\n[Last]\r\nC=3");

  IniFile replaced = IniFile::Parse(added.Serialize());
  // Lower-case names still find the existing section and key, and the old value is replaced rather
  // than kept beside the new one.
  ASSERT_TRUE(replaced.SetValue("settings", "deldirpath->caption", "/new"));
  EXPECT_EQ(replaced.Value("Settings", "DelDirPath->Caption"), "/new");
  EXPECT_EQ(replaced.Serialize().find("/out"), std::string::npos);

  IniFile appended = IniFile::Parse("[Other]\nA=1");
  ASSERT_TRUE(appended.SetValue("Settings", "DelDirPath->Caption", "/out"));
  // With no [Settings] section, one is appended at the end; the unterminated last line gets a
  // break, matching the file's own plain \n breaks.
  EXPECT_EQ(appended.Serialize(), "[Other]\nA=1\n[Settings]\nDelDirPath->Caption=/out\n");
}

TEST(IniFile, ValuesComeBackAsWritten) {
  for (const std::string value : {"", " leading", "trailing ", "\"quoted\"", "'x'", "a=b;c", "Récupéré 日本"}) {
    IniFile file;
    // Outer spaces, quotes, "=", ";" and non-ASCII text must all parse back to the same string.
    ASSERT_TRUE(file.SetValue("Settings", "DelDirPath->Caption", value)) << value;
    EXPECT_EQ(IniFile::Parse(file.Serialize()).Value("Settings", "DelDirPath->Caption"), value) << value;
  }
}

TEST(IniFile, RefusesWhatCannotBeReadBack) {
  IniFile file = IniFile::Parse("[Settings]\nA=1\n");
  // A value with a line break, a key with "=" or a leading blank, an empty key, and a section name
  // with "]" are each refused, and the file stays unchanged.
  EXPECT_FALSE(file.SetValue("Settings", "A", "two\nlines"));
  EXPECT_FALSE(file.SetValue("Settings", "A=B", "x"));
  EXPECT_FALSE(file.SetValue("Settings", " A", "x"));
  EXPECT_FALSE(file.SetValue("Settings", "", "x"));
  EXPECT_FALSE(file.SetValue("Set]tings", "A", "x"));
  EXPECT_EQ(file.Serialize(), "[Settings]\nA=1\n");
}

}  // namespace
}  // namespace velmora

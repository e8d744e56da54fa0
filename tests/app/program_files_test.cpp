// Files beside the program: the program folder's form, guide documents read
// whole, and the UTF-8 to UTF-16 conversion that sorting uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/core/settings/program_folder.h"
#include "platform/text_file.h"
#include "platform/utf16.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Any run of trailing separators becomes exactly one: "//" gives "/", and an empty folder also
// gives "/".
TEST(ProgramFolder, EndsWithExactlyOneSeparator) {
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/velmora", "/opt/velmora/"}, {"/opt/velmora/", "/opt/velmora/"}, {"/", "/"}, {"//", "/"}, {"", "/"}};
  for (const auto& [folder, expected] : cases) EXPECT_EQ(FolderWithSeparator(folder), expected) << folder;
}

TEST(TextFile, ReadsAWholeFileOrNamesItInTheOpenError) {
  // The process id in the folder's name keeps test runs that overlap from sharing one folder.
  const fs::path folder = fs::temp_directory_path() / ("velmora-text-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // The length 11 is given so the string keeps its zero byte and what follows it. This checks that
  // the read is whole and binary, not cut at the zero.
  std::ofstream(folder / "guide.rtf", std::ios::binary) << std::string("{\\rtf1 \0 x}", 11);
  std::string error;
  EXPECT_EQ(ReadTextFile(folder / "guide.rtf", error), std::string("{\\rtf1 \0 x}", 11));

  EXPECT_FALSE(ReadTextFile(folder / "missing.rtf", error));
  // The error names the path in quotes, followed by the system's own text for the failure.
  EXPECT_EQ(error, "Cannot open file \"" + (folder / "missing.rtf").string() + "\". No such file or directory");
  EXPECT_FALSE(ReadTextFile(folder, error));
  EXPECT_EQ(error, "Cannot open file \"" + folder.string() + "\". Is a directory");
  // Passing 4, fewer than the file's 11 bytes, makes the read fail.
  EXPECT_FALSE(ReadTextFile(folder / "guide.rtf", error, 4));
  fs::remove_all(folder);
}

TEST(Utf8Text, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(Utf8ToUtf16("aé日😀"), u"aé日😀");
  // Each byte that cannot start or finish a character becomes one U+FFFD. Here that is the lone
  // 0xFF and the 0xC3 cut off at the end.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b\xC3"), u"a\uFFFDb\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");           // overlong
  std::string text;
  // A lone surrogate is written as U+FFFD's three bytes, EF BF BD. U+1F600 then takes four bytes.
  AppendUtf8(text, 0xD800);
  AppendUtf8(text, 0x1F600);
  EXPECT_EQ(text, "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace velmora

/*
 * Tests SettingsFile, which reads and writes single key=value lines under a [Settings] section of
 * an ini-style file at a given path. Each test works in a temporary folder that SetUp clears and
 * makes, and that TearDown removes. Text and Write handle the raw file in binary so its exact
 * bytes can be compared.
 */
#include "app/core/settings/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time apart. remove_all
    // first clears anything left over from an earlier run.
    folder_ = fs::temp_directory_path() / ("velmora-settings-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Path() const { return folder_ / SettingsFile::kFileName; }
  std::string Text() const {
    std::ifstream in(Path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Write(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }

  fs::path folder_;
};

TEST_F(SettingsFileTest, AbsentFileReadsEmptyAndTheFirstWriteMakesIt) {
  const SettingsFile settings(Path());
  EXPECT_EQ(settings.ReadSetting("DelDirPath->Caption"), "");
  ASSERT_TRUE(settings.WriteSetting("DelDirPath->Caption", "/media/usb/restored"));
  // A first write to an absent file creates it with the section header before the key.
  EXPECT_EQ(Text(), "[Settings]\nDelDirPath->Caption=/media/usb/restored\n");
  EXPECT_EQ(settings.ReadSetting("DelDirPath->Caption"), "/media/usb/restored");
  EXPECT_EQ(settings.ReadSetting("Other->Caption"), "");
}

TEST_F(SettingsFileTest, RoundTripKeepsTheRestOfTheFile) {
  // Another section before [Settings] must survive a write unchanged, with only the value line
  // replaced.
  Write("[Window]\nLeft=10\n[Settings]\nDelDirPath->Caption=/old\n");
  const SettingsFile settings(Path());
  ASSERT_TRUE(settings.WriteSetting("DelDirPath->Caption", "/"));
  EXPECT_EQ(Text(), "[Window]\nLeft=10\n[Settings]\nDelDirPath->Caption=/\n");
  EXPECT_EQ(settings.ReadSetting("DelDirPath->Caption"), "/");
}

TEST_F(SettingsFileTest, OverlongValueReadsEmpty) {
  // "/" plus kMaxValueBytes letters is one byte over the limit, and the value reads as empty
  // rather than cut short. One letter fewer makes exactly kMaxValueBytes, which is read whole.
  Write("[Settings]\nDelDirPath->Caption=/" + std::string(SettingsFile::kMaxValueBytes, 'a') + "\n");
  EXPECT_EQ(SettingsFile(Path()).ReadSetting("DelDirPath->Caption"), "");
  Write("[Settings]\nDelDirPath->Caption=/" + std::string(SettingsFile::kMaxValueBytes - 1, 'a') + "\n");
  EXPECT_EQ(SettingsFile(Path()).ReadSetting("DelDirPath->Caption").size(), SettingsFile::kMaxValueBytes);
}

TEST_F(SettingsFileTest, UnwritableFileIsReported) {
  // Three writes that must fail: the parent folder is missing, the path is a folder, and the value
  // holds a newline. None of them may leave a file behind.
  EXPECT_FALSE(SettingsFile(folder_ / "missing" / SettingsFile::kFileName).WriteSetting("DelDirPath->Caption", "/a"));
  EXPECT_FALSE(SettingsFile(folder_).WriteSetting("DelDirPath->Caption", "/a"));  // a folder
  EXPECT_FALSE(SettingsFile(Path()).WriteSetting("DelDirPath->Caption", "/a\nb"));
  EXPECT_FALSE(fs::exists(Path()));
}

}  // namespace
}  // namespace velmora

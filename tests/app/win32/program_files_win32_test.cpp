// Files beside the program on Windows: the program folder's form, guide
// documents read whole or named in the open error, and where the settings
// file goes: beside the program when it may be written there, else in
// %APPDATA%\Velmora.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/settings/program_folder.h"
#include "app/core/settings/settings_file.h"
#include "app/core/settings/settings_place.h"
#include "platform/program_file.h"
#include "platform/settings_user.h"
#include "platform/text_file.h"
#include "platform/utf8_path.h"
#include "platform/whole_file_write.h"
#include "platform/win32/system_error.h"
#include "test_system.h"

#include <windows.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::TempPath("program-files");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST(ProgramFolderWin32, EndsWithExactlyOneBackslash) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Velmora", "C:\\Velmora\\"}, {"C:\\Velmora\\", "C:\\Velmora\\"}, {"C:\\Velmora/", "C:\\Velmora\\"},
      {"C:\\", "C:\\"}, {"C:/", "C:\\"}, {"\\\\server\\share\\tools\\\\", "\\\\server\\share\\tools\\"}};
  for (const auto& [folder, expected] : cases) EXPECT_EQ(FolderWithSeparator(folder), expected) << folder;
}

TEST(ProgramFolderWin32, TheProgramFileIsThisTestProgram) {
  const fs::path program = ProgramFilePath();
  EXPECT_TRUE(program.is_absolute()) << PathToUtf8(program);
  EXPECT_EQ(program.filename(), "velmora_app_core_tests.exe");
}

using TextFileWin32 = ScratchFolder;

TEST_F(TextFileWin32, ReadsAWholeFileOrNamesItInTheOpenError) {
  std::ofstream(folder_ / "guide.rtf", std::ios::binary) << std::string("{\\rtf1 \0 x}\r\n", 13);
  std::string error;
  EXPECT_EQ(ReadTextFile(folder_ / "guide.rtf", error), std::string("{\\rtf1 \0 x}\r\n", 13));

  const auto openError = [](const fs::path& path, DWORD cause) {
    return "Cannot open file \"" + PathToUtf8(path) + "\". " + SystemErrorText(cause);
  };
  EXPECT_FALSE(ReadTextFile(folder_ / "missing.rtf", error));
  EXPECT_EQ(error, openError(folder_ / "missing.rtf", ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(ReadTextFile(folder_, error));
  EXPECT_EQ(error, openError(folder_, ERROR_DIRECTORY));
  EXPECT_FALSE(ReadTextFile(folder_ / "guide.rtf", error, 4));
  EXPECT_EQ(error, openError(folder_ / "guide.rtf", ERROR_FILE_TOO_LARGE));
  // Forward slashes, as in "docs/help.rtf", are shown the Windows way.
  EXPECT_FALSE(ReadTextFile(PathToUtf8(folder_) + "/docs/help.rtf", error));
  EXPECT_EQ(error, openError(folder_ / "docs" / "help.rtf", ERROR_PATH_NOT_FOUND));
  EXPECT_NE(SystemErrorText(ERROR_FILE_NOT_FOUND).back(), '\n');
}

TEST_F(TextFileWin32, NamesOutsideTheCodePageAreRead) {
  const fs::path guide = folder_ / PathFromUtf8("Fot\xC3\xB3 \xE6\x97\xA5\xE6\x9C\xAC.rtf");
  std::ofstream(guide, std::ios::binary) << "{\\rtf1 x}";
  std::string error;
  EXPECT_EQ(ReadTextFile(guide, error), "{\\rtf1 x}") << error;
}

using SettingsPlaceWin32 = ScratchFolder;

TEST_F(SettingsPlaceWin32, BesideAWritableProgramElseInAppData) {
  const SettingsUser user = SettingsUser::OfThisProcess();
  EXPECT_FALSE(user.HandTo());
  EXPECT_FALSE(SettingsUser::ActedForBy(1000));
  const fs::path appData = user.SettingsHome();
  ASSERT_TRUE(appData.is_absolute());
  EXPECT_TRUE(fs::is_directory(appData));

  EXPECT_TRUE(user.MayWriteIn(folder_));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 0);  // no probe left
  EXPECT_FALSE(user.MayWriteIn(folder_ / "missing"));

  const ProgramLayout layout = ProgramLayout::Of(PathToUtf8(folder_));
  const SettingsPlace beside = SettingsPlace::Choose(layout, true, appData, std::nullopt);
  EXPECT_EQ(beside.file, folder_ / "Velmora.ini");
  EXPECT_TRUE(beside.foldersToMake.empty());
  const SettingsPlace inAppData = SettingsPlace::Choose(layout, false, appData, std::nullopt);
  EXPECT_EQ(inAppData.file, appData / "Velmora" / "Velmora.ini");
  EXPECT_EQ(inAppData.foldersToMake, (std::vector<fs::path>{appData, appData / "Velmora"}));
  EXPECT_EQ(SettingsPlace::ForProgram(layout).file, folder_ / "Velmora.ini");

  // Installed (the installer's uninstaller beside it), the program keeps
  // its settings in %APPDATA%, even where it could write beside itself: the
  // same file whether it runs as administrator or not.
  std::ofstream(folder_ / ProgramLayout::kUninstallerName, std::ios::binary) << "MZ";
  const ProgramLayout installed = ProgramLayout::Of(PathToUtf8(folder_));
  EXPECT_TRUE(installed.installed);
  EXPECT_EQ(SettingsPlace::Choose(installed, true, appData, std::nullopt).file, appData / "Velmora" / "Velmora.ini");
  EXPECT_EQ(SettingsPlace::ForProgram(installed).file, appData / "Velmora" / "Velmora.ini");
}

TEST_F(SettingsPlaceWin32, TheFirstWriteMakesTheMissingFoldersGivenAndNoOthers) {
  const fs::path home = folder_ / "Roaming";
  fs::create_directories(home);
  const SettingsFile settings(home / "Velmora" / SettingsFile::kFileName, {home, home / "Velmora"}, std::nullopt);
  ASSERT_TRUE(settings.WriteSetting("DelDirPath->Caption", "D:\\restored"));
  EXPECT_EQ(settings.ReadSetting("DelDirPath->Caption"), "D:\\restored");

  const fs::path missing = folder_ / "no-profile" / "Roaming";
  EXPECT_FALSE(SettingsFile(missing / "Velmora" / SettingsFile::kFileName, {missing, missing / "Velmora"},
                            std::nullopt)
                   .WriteSetting("DelDirPath->Caption", "D:\\a"));
  EXPECT_FALSE(fs::exists(folder_ / "no-profile"));
}

}  // namespace
}  // namespace velmora

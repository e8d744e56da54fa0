// Where the program finds its guides and keeps its settings file: beside the
// program, or once installed (or in a folder the user may not write) in the
// user's configuration folder, which root acting for a user (pkexec, sudo)
// makes and leaves in that user's hands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/core/settings/program_layout.h"
#include "app/core/settings/settings_file.h"
#include "app/core/settings/settings_place.h"
#include "platform/settings_user.h"
#include "platform/whole_file_write.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The uid taken as the user nobody; tests that need that user first check NobodyExists.
constexpr unsigned kNobody = 65534;

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("velmora-place-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Adds a trailing slash, the form in which ProgramLayout gives its folders.
  std::string Folder(const std::string& relative) const { return (folder_ / relative).string() + "/"; }

  fs::path folder_;
};

struct StatInfo {
  unsigned uid;
  unsigned mode;
};

// lstat reports a symlink itself, not the file it points to. Masking with 07777 keeps the
// permission, setuid, setgid and sticky bits and drops the file type.
StatInfo Info(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return {info.st_uid, info.st_mode & 07777u};
}

bool NobodyExists() { return ::getpwuid(kNobody) != nullptr; }

using ProgramLayoutTest = ScratchFolder;

TEST_F(ProgramLayoutTest, GuidesBesideTheProgramWinOverTheSharedDataFolder) {
  struct Case {
    bool besideProgram;
    bool inDataFolder;
    const char* expectedBase;
    bool installed;
    bool uninstaller = false;  // left beside the program by the Windows installer
  };
  // Guides beside the program win. Guides only in share/velmora mark the layout installed. With no
  // guides at all, the base stays beside the program; the installed flag is then false, unless the
  // uninstaller file is beside the program.
  const Case cases[] = {
      {true, false, "prefix/bin", false},
      {false, true, "prefix/share/velmora", true},
      {true, true, "prefix/bin", false},
      {false, false, "prefix/bin", false},  // their absence is reported beside the program
      {false, false, "prefix/bin", true, true},
  };
  for (const Case& c : cases) {
    // Each case rebuilds prefix from nothing, so folders made for an earlier case cannot sway a
    // later one.
    fs::remove_all(folder_ / "prefix");
    fs::create_directories(folder_ / "prefix/bin");
    if (c.besideProgram) fs::create_directories(folder_ / "prefix/bin/docs");
    if (c.inDataFolder) fs::create_directories(folder_ / "prefix/share/velmora/docs");
    if (c.uninstaller) std::ofstream(folder_ / "prefix/bin" / ProgramLayout::kUninstallerName) << "MZ";
    const ProgramLayout layout = ProgramLayout::Of((folder_ / "prefix/bin").string());
    EXPECT_EQ(layout.programFolder, Folder("prefix/bin"));
    EXPECT_EQ(layout.guideBase, Folder(c.expectedBase)) << c.besideProgram << c.inDataFolder;
    EXPECT_EQ(layout.installed, c.installed) << c.besideProgram << c.inDataFolder;
  }
}

TEST(SettingsPlace, BesideAWritablePortableProgramElseInTheConfigurationFolder) {
  const ProgramLayout portable{"/opt/velmora/", "/opt/velmora/", false};
  const ProgramLayout installed{"/usr/bin/", "/usr/share/velmora/", true};
  struct Case {
    const char* what;
    ProgramLayout layout;
    bool writable;
    std::string xdgConfigHome;
    std::string home;
    fs::path file;
    std::vector<fs::path> folders;
  };
  // A writable portable program keeps its file beside it. Otherwise the file goes under
  // XDG_CONFIG_HOME/Velmora, or, when that is empty or relative, under HOME/.config/Velmora. The
  // folders to make are listed outermost first. A HOME with a trailing slash still gives single
  // slashes, and with neither setting the file falls back to the program folder.
  const Case cases[] = {
      {"portable, writable", portable, true, "/home/ann/cfg", "/home/ann", "/opt/velmora/Velmora.ini", {}},
      {"portable, read-only", portable, false, "/home/ann/cfg", "/home/ann", "/home/ann/cfg/Velmora/Velmora.ini",
       {"/home/ann/cfg", "/home/ann/cfg/Velmora"}},
      {"installed, writable all the same", installed, true, "", "/home/ann", "/home/ann/.config/Velmora/Velmora.ini",
       {"/home/ann/.config", "/home/ann/.config/Velmora"}},
      {"relative XDG_CONFIG_HOME is ignored", installed, false, "cfg", "/home/ann/",
       "/home/ann/.config/Velmora/Velmora.ini", {"/home/ann/.config", "/home/ann/.config/Velmora"}},
      {"no configuration folder at all", installed, false, "", "", "/usr/bin/Velmora.ini", {}},
  };
  for (const Case& c : cases) {
    const SettingsPlace place = SettingsPlace::Choose(c.layout, c.writable, c.xdgConfigHome, c.home, std::nullopt);
    EXPECT_EQ(place.file, c.file) << c.what;
    EXPECT_EQ(place.foldersToMake, c.folders) << c.what;
    // With no owner passed, handTo stays empty. With FileOwner{1000, 1000} passed below, handTo
    // carries that uid.
    EXPECT_FALSE(place.handTo) << c.what;
  }
  const auto handed = SettingsPlace::Choose(installed, false, "", "/home/ann", FileOwner{1000, 1000});
  ASSERT_TRUE(handed.handTo);
  EXPECT_EQ(handed.handTo->uid, 1000u);
}

// Saves PKEXEC_UID, SUDO_UID and HOME, then clears them, so each case sets exactly the variables
// it wants.
class SettingsUserTest : public ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    for (const char* name : {"PKEXEC_UID", "SUDO_UID", "HOME"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    // Unsetting all three first removes what a test set for a variable that was absent before;
    // only saved values are then put back.
    for (const char* name : {"PKEXEC_UID", "SUDO_UID", "HOME"}) ::unsetenv(name);
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    ScratchFolder::TearDown();
  }
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(SettingsUserTest, RootStartedThroughPkexecOrSudoKeepsTheSettingsOfWhoStartedIt) {
  if (::geteuid() != 0 || !NobodyExists()) GTEST_SKIP() << "needs root and the user nobody";
  const std::string nobodyHome = ::getpwuid(kNobody)->pw_dir;
  struct Case {
    const char* pkexecUid;
    const char* sudoUid;
    bool actsForNobody;
  };
  // A numeric PKEXEC_UID or SUDO_UID makes root act for that user, and "65534" with SUDO_UID "0"
  // still does. PKEXEC_UID "0", a non-numeric "x65534" and no variables all leave root acting for
  // itself.
  const Case cases[] = {
      {"65534", nullptr, true}, {nullptr, "65534", true}, {"65534", "0", true},
      {"0", nullptr, false},  // root started by root stands for itself
      {"x65534", nullptr, false}, {nullptr, nullptr, false},
  };
  ::setenv("HOME", "/root-home-for-test", 1);
  for (const Case& c : cases) {
    c.pkexecUid ? ::setenv("PKEXEC_UID", c.pkexecUid, 1) : ::unsetenv("PKEXEC_UID");
    c.sudoUid ? ::setenv("SUDO_UID", c.sudoUid, 1) : ::unsetenv("SUDO_UID");
    const SettingsUser user = SettingsUser::OfThisProcess();
    const std::string what = std::string(c.pkexecUid ? c.pkexecUid : "-") + "/" + (c.sudoUid ? c.sudoUid : "-");
    EXPECT_EQ(user.HandTo().has_value(), c.actsForNobody) << what;
    // Acting for nobody takes nobody's home from the user database; acting for itself takes HOME.
    EXPECT_EQ(user.Home(), c.actsForNobody ? nobodyHome : "/root-home-for-test") << what;
    if (c.actsForNobody) {
      EXPECT_EQ(user.HandTo()->uid, kNobody) << what;
    }
  }
}

TEST_F(SettingsUserTest, RootActingForAUserGoesByWhatTheFolderAllowsThatUser) {
  if (::geteuid() != 0 || !NobodyExists()) GTEST_SKIP() << "needs root and the user nobody";
  const auto nobody = SettingsUser::ActedForBy(kNobody);
  ASSERT_TRUE(nobody);
  const fs::path bin = folder_ / "bin";
  fs::create_directories(bin);
  struct Case {
    unsigned owner;
    mode_t mode;
    bool mayWrite;
  };
  // For root as owner, nobody falls under the others bits: 0755 gives no write and 0777 does,
  // while 0776 gives write without the execute bit needed to enter. For nobody as owner, the owner
  // bits decide: 0700 yes, 0500 no.
  const Case cases[] = {
      {0, 0755, false}, {0, 0777, true}, {0, 0776, false},  // others may write but not enter
      {kNobody, 0700, true}, {kNobody, 0500, false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(::chown(bin.c_str(), c.owner, 0), 0);
    ASSERT_EQ(::chmod(bin.c_str(), c.mode), 0);
    EXPECT_EQ(nobody->MayWriteIn(bin), c.mayWrite) << c.owner << " " << std::oct << c.mode;
  }
  // A missing folder is never writable; root acting for itself may write in the folder however it
  // was last set.
  EXPECT_FALSE(nobody->MayWriteIn(folder_ / "missing"));
  EXPECT_TRUE(SettingsUser::OfThisProcess().MayWriteIn(bin));  // root for itself
}

using WholeFileWriteTest = ScratchFolder;

TEST_F(WholeFileWriteTest, MakesOnlyTheMissingFoldersItIsGivenAndKeepsTheRest) {
  const fs::path config = folder_ / ".config";
  fs::create_directories(config);
  ::chmod(config.c_str(), 0755);
  // The constructor takes the file, the folders it may make, and the owner to hand them to. config
  // exists already, so only Velmora is made.
  const SettingsFile settings(config / "Velmora" / SettingsFile::kFileName, {config, config / "Velmora"},
                              std::nullopt);
  ASSERT_TRUE(settings.WriteSetting("DelDirPath->Caption", "/media/usb/restored"));
  EXPECT_EQ(settings.ReadSetting("DelDirPath->Caption"), "/media/usb/restored");
  EXPECT_EQ(Info(config).mode, 0755u);
  // The existing folder keeps its 0755, and the folder newly made gets 0700.
  EXPECT_EQ(Info(config / "Velmora").mode, 0700u);

  // Nothing above the folders given is made.
  const fs::path deep = folder_ / "no-home" / ".config";
  // Both folders given lie under no-home, which does not exist. The write fails, and no folder
  // above the ones given is made.
  EXPECT_FALSE(SettingsFile(deep / "Velmora" / SettingsFile::kFileName, {deep, deep / "Velmora"}, std::nullopt)
                   .WriteSetting("DelDirPath->Caption", "/a"));
  EXPECT_FALSE(fs::exists(folder_ / "no-home"));
}

TEST_F(WholeFileWriteTest, RootHandsWhatItMakesToTheUserAndFollowsNoLinkInTheFilesPlace) {
  if (::geteuid() != 0 || !NobodyExists()) GTEST_SKIP() << "needs root and the user nobody";
  const FileOwner nobody{kNobody, ::getpwuid(kNobody)->pw_gid};
  const fs::path home = folder_ / "home";
  fs::create_directories(home);
  const fs::path config = home / ".config";
  const fs::path file = config / "Velmora" / SettingsFile::kFileName;
  const SettingsFile settings(file, {config, config / "Velmora"}, nobody);
  ASSERT_TRUE(settings.WriteSetting("DelDirPath->Caption", "/srv/out"));
  // Both folders made and the file belong to nobody, while home, which existed before, stays
  // root's.
  for (const fs::path& made : {config, config / "Velmora", file}) EXPECT_EQ(Info(made).uid, kNobody) << made;
  EXPECT_EQ(Info(home).uid, 0u);  // was there before

  // Written again over a file that root owns: handed back.
  ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
  ASSERT_TRUE(settings.WriteSetting("DelDirPath->Caption", "/srv/out2"));
  // Rewriting a file that root owns hands it back to nobody.
  EXPECT_EQ(Info(file).uid, kNobody);

  const fs::path target = folder_ / "target";
  std::ofstream(target) << "kept";
  fs::remove(file);
  fs::create_symlink(target, file);
  // With the settings file replaced by a link to target, the write is refused. The target keeps
  // its content "kept" and its root owner.
  EXPECT_FALSE(settings.WriteSetting("DelDirPath->Caption", "/srv/out3"));
  std::ifstream in(target);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(Info(target).uid, 0u);
}

}  // namespace
}  // namespace velmora

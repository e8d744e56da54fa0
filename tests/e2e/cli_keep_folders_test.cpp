// recover --keep-folders, and the times recovered files and folders keep,
// on the fixture volumes and on a crafted volume with hostile folder names.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "cli/cli_options.h"
#include "cli_run.h"
#include "fixture_volume.h"
#include "ntfs_builder.h"
#include "platform/utf8_path.h"
#include "remove_tree.h"
#include "search/date_text.h"
#include "test_system.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using velmora::testing::ExpectedData;
using velmora::testing::ReadWholeFile;
using velmora::testing::StoredFileTimes;

// The files under `root`, by their paths relative to it ('/'-separated),
// links not followed.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    std::string path;
    for (const fs::path& part : entry.path().lexically_relative(root)) path += (path.empty() ? "" : "/") + PathToUtf8(part);
    files.insert(path);
  }
  return files;
}

// Checks the modification and access times of `at` against the disk's.
// Before the file is read: reading moves its access time on.
void ExpectTimes(const fs::path& at, std::uint64_t modification, std::uint64_t access, const std::string& what) {
  const FileTimes times = StoredFileTimes(at);
  EXPECT_EQ(times.modification, modification) << what;
  EXPECT_EQ(times.access, access) << what;
}

TEST_P(CliOnFixture, KeepFoldersPutsEveryFileUnderItsFoldersWithItsTimes) {
  const fs::path out = TempDir(GetParam() + "-folders");
  const CliRun run = Cli({"recover", Image(), "--out", out.string(), "--all", "--keep-folders"});
  ASSERT_EQ(run.status, kExitOk) << run.out << run.err;
  std::set<std::string> expected;
  for (const auto& row : velmora::testing::ReadManifest(GetParam())) {
    if (!row.deleted && !row.directory) continue;
    const fs::path at = out / PathFromUtf8(row.path) / PathFromUtf8(row.name);
    // The folders that hold deleted files (alpha, beta, trip, trip/day2)
    // were made here, and carry their own times.
    if (row.directory && !fs::exists(at)) continue;
    ExpectTimes(at, row.modification, row.access, row.caseName);
    if (row.directory) continue;
    EXPECT_EQ(ReadWholeFile(at), ExpectedData(GetParam(), row.entry)) << row.caseName;
    expected.insert((row.path.empty() ? "" : row.path + "/") + row.name);
  }
  EXPECT_EQ(FilesUnder(out), expected);
  const auto lines = Lines(run.out);
  EXPECT_EQ(lines.back(), std::to_string(expected.size()) + " files written, 0 failed.");
  // Each line names the file where it was written, in the root folder too.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    ASSERT_TRUE(lines[i].starts_with("written\t")) << lines[i];
    std::string path = lines[i].substr(8);
    for (std::size_t at = path.find("\\\\"); at != std::string::npos; at = path.find("\\\\", at + 1)) path.erase(at, 1);
    EXPECT_TRUE(fs::is_regular_file(PathFromUtf8(path))) << path;
  }
  velmora::testing::RemoveTree(out);
}

// The data's own times, set apart from the record's change time: on this
// volume they lie years before it.
TEST(CliList, TheDataTimesHaveColumnsOfTheirOwn) {
  const std::string image = (velmora::testing::FixtureDir("ntfs-reused") / "volume.img").string();
  const auto manifest = velmora::testing::ReadFixtureManifest("ntfs-reused");
  const auto& row = velmora::testing::FindFixtureRow(manifest, "name", "report draft.docx");
  const CliRun tsv = Cli({"list", image, "--match", "report draft"});
  ASSERT_EQ(tsv.status, kExitOk) << tsv.err;
  const auto lines = Lines(tsv.out);
  ASSERT_EQ(lines.size(), 2U) << tsv.out;
  std::vector<std::string> fields;
  for (std::size_t start = 0, tab = 0; tab != std::string::npos; start = tab + 1) {
    tab = lines[1].find('\t', start);
    fields.push_back(lines[1].substr(start, tab == std::string::npos ? tab : tab - start));
  }
  ASSERT_EQ(fields.size(), 13U) << lines[1];
  EXPECT_EQ(fields[5], DateText(row.Number("creation")));
  EXPECT_EQ(fields[6], DateText(row.Number("mft_change")));
  EXPECT_EQ(fields[8], DateText(row.Number("modification")));
  EXPECT_EQ(fields[9], DateText(row.Number("access")));
  EXPECT_NE(fields[6], fields[8]);

  const CliRun json = Cli({"list", image, "--format", "json", "--match", "report draft"});
  EXPECT_NE(json.out.find("\"data_modified\": \"" + fields[8] + "\", \"accessed\": \"" + fields[9] + "\", "),
            std::string::npos)
      << json.out;
}

// Deep folders with blanks and letters beyond ASCII, and a folder named
// "..\..\escaped", all in a tree; files whose clusters were taken are written
// all the same.
TEST(CliKeepFolders, DeepFoldersOfAUsedVolumeComeBackWithTheirTimes) {
  const fs::path out = TempDir("reused-folders");
  const std::string image = (velmora::testing::FixtureDir("ntfs-reused") / "volume.img").string();
  const CliRun run = Cli({"recover", image, "--out", out.string(), "--all", "--keep-folders"});
  ASSERT_EQ(run.status, kExitOk) << run.out << run.err;
  std::set<std::string> expected;
  for (const auto& row : velmora::testing::ReadFixtureManifest("ntfs-reused")) {
    if (!row.Flag("deleted")) continue;
    std::string path = row.Text("path");
    std::ranges::replace(path, '\\', '_');  // a backslash is no separator, and no character a name may hold
    const std::string name = (path.empty() ? "" : path + "/") + row.Text("name");
    const fs::path at = out / PathFromUtf8(name);
    ExpectTimes(at, row.Number("modification"), row.Number("access"), name);
    if (row.Flag("directory")) continue;
    expected.insert(name);
    if (row.Text("state") == "intact") {
      EXPECT_EQ(ReadWholeFile(at), velmora::testing::ExpectedFile("ntfs-reused", row.Text("entry") + ".data")) << name;
    }
  }
  EXPECT_TRUE(expected.contains("Documents/Reports 2023/Q4 Café – ünïcode notes/minutes.txt"));
  EXPECT_TRUE(expected.contains(".._.._escaped/payload.txt"));
  EXPECT_EQ(FilesUnder(out), expected);
  velmora::testing::RemoveTree(out);
}

// Folder names that try to leave the output folder, or that no system takes,
// a loop of folders, a parent that is no folder, and a link planted in the
// output folder under a folder's name.
TEST(CliKeepFolders, HostileFolderNamesStayInsideTheOutputFolder) {
  using velmora::testing::RecordBuilder;
  namespace file_attribute = ntfs_layout::file_attribute;
  const auto folder = [](std::u16string_view name, std::uint64_t parent) {
    return RecordBuilder().InUse(false).Directory(true)
        .FileName(name, ntfs_layout::file_name::kNamespaceWin32, file_attribute::kDirectoryIndex, 0, parent).Build();
  };
  const auto file = [](std::u16string_view name, std::uint64_t parent) {
    return RecordBuilder().InUse(false)
        .FileName(name, ntfs_layout::file_name::kNamespaceWin32, file_attribute::kArchive, 0, parent)
        .ResidentData(velmora::testing::ToBytes("x")).Build();
  };
  const std::u16string longName(255, u'\u00e9');
  velmora::testing::VolumeBuilder volume;
  volume.SetRecord(30, folder(u"..", velmora::testing::kRootReference));
  volume.SetRecord(31, folder(u"a/b", 30));
  volume.SetRecord(32, folder(u"..\\..", 31));
  volume.SetRecord(33, file(u"x.txt", 32));
  volume.SetRecord(34, folder(u"bell\a\x1b[31m\nline", velmora::testing::kRootReference));
  volume.SetRecord(35, folder(longName, 34));
  volume.SetRecord(36, file(u"y.txt", 35));
  volume.SetRecord(37, folder(u"trap", velmora::testing::kRootReference));
  volume.SetRecord(38, file(u"z.txt", 37));
  volume.SetRecord(39, RecordBuilder().InUse(true).FileName(u"plain.txt").Build());
  volume.SetRecord(40, file(u"lost.txt", 39));
  volume.SetRecord(41, folder(u"loopA", 42));
  volume.SetRecord(42, folder(u"loopB", 41));
  volume.SetRecord(43, file(u"w.txt", 41));

  const fs::path dir = TempDir("hostile-folders");
  const fs::path out = dir / "out";
  fs::create_directories(out);
  fs::create_directories(dir / "outside");
  std::error_code linkError;
  fs::create_directory_symlink(dir / "outside", out / "trap", linkError);
  const auto bytes = volume.Build(2048);
  std::ofstream(dir / "crafted.img", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
  const CliRun run = Cli({"recover", (dir / "crafted.img").string(), "--start", "2048", "--out", out.string(), "--all",
                          "--keep-folders"});
  ASSERT_EQ(run.status, kExitOk) << run.out << run.err;

  // The long name is cut at a character boundary to the 255 bytes a Linux name holds.
  std::string cutName;
  for (int i = 0; i < 127; ++i) cutName += "\u00e9";
  EXPECT_EQ(FilesUnder(out), (std::set<std::string>{
                                 "entry-30/a_b/.._._/x.txt",
                                 "bell__[31m_line/" + cutName + "/y.txt",
                                 linkError ? "trap/z.txt" : "trap (2)/z.txt",
                                 "_unknown folder/lost.txt",
                                 "_unknown folder/loopB/loopA/w.txt",
                             }));
  EXPECT_TRUE(fs::is_empty(dir / "outside"));
  EXPECT_EQ(FilesUnder(dir).size(), 1U + 5U) << "the image and the recovered files, nothing else";
  velmora::testing::RemoveTree(dir);
}

}  // namespace
}  // namespace velmora::cli

// velmora-cli cat: one row's bytes on standard output, the very bytes that
// recover writes for that row.
#include <cstdio>
#include <sstream>

#include "cli/cat_command.h"
#include "cli_run.h"
#include "ntfs_builder.h"
#include "platform/memory_device.h"
#include "platform/utf8_path.h"
#include "recovery/output_folder.h"
#include "recovery/recover_entry.h"
#include "remove_tree.h"
#include "search/found_row.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using velmora::testing::Bytes;
using velmora::testing::ExpectedData;

// The bytes written into a temporary file by `write`.
Bytes Captured(const std::function<int(std::FILE*)>& write, int& status) {
  // Runs write against a temporary file and puts its return value in status. The file's length
  // comes from seeking to the end, then the file is read back from the start and the buffer
  // trimmed to what fread returned.
  std::FILE* file = std::tmpfile();
  status = write(file);
  std::fseek(file, 0, SEEK_END);
  Bytes bytes(static_cast<std::size_t>(std::ftell(file)));
  std::rewind(file);
  const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  bytes.resize(read);
  return bytes;
}

TEST_P(CliOnFixture, CatWritesTheBytesThatRecoverWrites) {
  const fs::path out = TempDir("cat-" + GetParam());
  const auto manifest = velmora::testing::ReadManifest(GetParam());
  // The cat index is the entry number counted from FirstScannedEntry, the same index that recover
  // takes.
  for (const char* name : {"fragmented_a", "resident", "sparse", "empty"}) {
    const auto& row = velmora::testing::ManifestCase(manifest, name);
    const std::string index = std::to_string(row.entry - FirstScannedEntry);
    std::string error;
    const auto options = ParseCommandLine({"cat", Image(), "--index", index, "--force"}, error);
    ASSERT_TRUE(options) << error;
    std::ostringstream err;
    int status = -1;
    const Bytes shown = Captured([&](std::FILE* file) { return RunCat(*options, file, err); }, status);
    EXPECT_EQ(status, kExitOk) << err.str();
    const CliRun recovered = Cli({"recover", Image(), "--out", out.string(), "--index", index});
    ASSERT_EQ(recovered.status, kExitOk) << recovered.err;
    // The bytes cat printed must equal both the file recover wrote under the row's name and the
    // fixture's expected data for that entry.
    EXPECT_EQ(shown, velmora::testing::ReadWholeFile(out / PathFromUtf8(row.name))) << name;
    EXPECT_EQ(shown, ExpectedData(GetParam(), row.entry)) << name;
  }
  velmora::testing::RemoveTree(out);
}

TEST(CliCat, ACarvedRowGivesTheBytesThatRecoverWritesUnreadableSectorsAsZeros) {
  // Reads of 512 bytes at 20480 fail. The carved row takes 6000 bytes from 16384, which covers
  // 16384 to 22383 and so the failing range, then 4000 bytes from 40000, for 10000 in all, the
  // row's size.
  MemoryDevice device(velmora::testing::Pattern(64 * 1024, 3));
  device.FailReads(20 * 1024, 512, ERROR_READ_FAULT);
  const RowReader reader(device, 0);
  FoundRow row;
  row.fileName = "carved-0000016384.jpg";
  row.entryNumber = 1000;
  row.size = 10000;
  row.address = RowAddress::Carved({{16384, 6000}, {40000, 4000}});

  std::ostringstream err;
  int status = -1;
  const Bytes shown = Captured([&](std::FILE* file) { return CatRow(reader, row, file, err); }, status);
  // The single unreadable range gives the some-failed status and one line counting its 512 bytes.
  EXPECT_EQ(status, kExitSomeFailed);
  EXPECT_EQ(err.str(), "velmora-cli: 512 bytes could not be read (zeros written)\n");

  const fs::path out = TempDir("cat-carved");
  OutputFolder folder;
  ASSERT_EQ(folder.Open(out, true), ERROR_SUCCESS);
  // Recovering the same row is expected to be partial and to write identical bytes, zeros
  // included.
  const RecoveryOutcome written = RecoverRow(reader, row, folder, nullptr);
  ASSERT_TRUE(written.Partial()) << written.reason;
  EXPECT_EQ(shown, velmora::testing::ReadWholeFile(written.path));
  EXPECT_EQ(shown.size(), 10000u);
  velmora::testing::RemoveTree(out);
}

TEST(CliCat, TheCommandLineNamesOneIndex) {
  std::string error;
  // cat needs exactly one --index, so a second one is refused. Options that belong to recover are
  // refused with an error that names them.
  EXPECT_FALSE(ParseCommandLine({"cat", "a.img"}, error));
  EXPECT_EQ(error, "cat needs --index N, once");
  std::string twice;
  EXPECT_FALSE(ParseCommandLine({"cat", "a.img", "--index", "1", "--index", "2"}, twice));
  std::string out;
  EXPECT_FALSE(ParseCommandLine({"cat", "a.img", "--index", "1", "--out", "d"}, out));
  EXPECT_EQ(out, "--out, --all and --keep-folders belong to recover");
  std::string none;
  // Source options such as --partition and --deep are accepted with cat.
  const auto ok = ParseCommandLine({"cat", "a.img", "--partition", "2", "--deep", "--index", "7"}, none);
  ASSERT_TRUE(ok) << none;
  EXPECT_EQ(ok->indexes, std::vector<std::uint64_t>{7});
}

}  // namespace
}  // namespace velmora::cli

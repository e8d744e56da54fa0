// velmora-cli cat run as a program at the head of a pipe, as a shell runs it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "cli_run.h"
#include "fixture_volume.h"
#include "remove_tree.h"
#include "search/found_row.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;

struct ShellRun {
  int status;
  std::string out;
  std::string err;
};

// Runs `pipeline` with bash (pipefail: the status of velmora-cli counts too).
ShellRun Shell(const std::string& pipeline) {
  const fs::path folder = TempDir("cat-pipe");
  fs::create_directories(folder);
  const std::string command = "bash -o pipefail -c '" + pipeline + "' >" + (folder / "out").string() + " 2>" +
                              (folder / "err").string() + " </dev/null";
  const int status = std::system(command.c_str());
  const auto read = [](const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
  };
  ShellRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(folder / "out"), read(folder / "err")};
  velmora::testing::RemoveTree(folder);
  return run;
}

TEST(CliCatPipe, HeadAndFileReadItAndAClosedPipeEndsItQuietly) {
  const std::string volume = velmora::testing::FixtureVolumes().front();
  const auto manifest = velmora::testing::ReadManifest(volume);
  const auto& big = velmora::testing::ManifestCase(manifest, "sparse");  // over a MiB
  const std::string cat = std::string(VELMORA_CLI_PATH) + " cat " +
                          (velmora::testing::FixtureDir(volume) / "volume.img").string() + " --index " +
                          std::to_string(big.entry - FirstScannedEntry);
  const auto expected = velmora::testing::ExpectedData(volume, big.entry);

  ShellRun run = Shell(cat + " | head -c 100");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, std::string(reinterpret_cast<const char*>(expected.data()), 100));

  // `file` reads only the start; the rest of the bytes meet a closed pipe.
  run = Shell(cat + " | file -b - | cut -c1-4");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(run.out.empty());
}

}  // namespace
}  // namespace velmora::cli

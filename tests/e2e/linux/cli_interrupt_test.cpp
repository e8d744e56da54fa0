// velmora-cli run as a program and stopped by a signal, as Ctrl-C or a
// shutdown stops it.
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cli_run.h"
#include "fixture_volume.h"
#include "remove_tree.h"
#include "search/found_row.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using velmora::testing::FixtureDir;

// Whether `process` is asleep in a pause it took itself (the pause before a
// data run): then it is in the middle of a file.
bool PausingInARun(pid_t process) {
  std::ifstream in("/proc/" + std::to_string(process) + "/syscall");
  long number = -1;
  in >> number;
  return number == SYS_clock_nanosleep || number == SYS_nanosleep;
}

// velmora-cli run as a program, stopped by a signal while it recovers a file
// (held in memory until whole, then written at once): nothing is left under
// that file's name, and no temporary file.
class CliInterrupted : public ::testing::TestWithParam<int> {};

TEST_P(CliInterrupted, TheFileInProgressIsRemovedAndTheProgramEndsByTheSignal) {
  const int signal = GetParam();
  const std::string volume = velmora::testing::FixtureVolumes().front();
  const auto manifest = velmora::testing::ReadManifest(volume);
  const auto& big = velmora::testing::ManifestCase(manifest, "fragmented_a");
  const fs::path out = TempDir("interrupted-" + std::to_string(signal));
  fs::create_directories(out);
  const std::string image = (FixtureDir(volume) / "volume.img").string();
  const std::string index = std::to_string(big.entry - FirstScannedEntry);
  const fs::path stdoutPath = TempDir("interrupted-said-" + std::to_string(signal));
  const pid_t child = ::fork();
  if (child == 0) {
    // A pause before each of the file's 25 runs keeps it in progress for seconds.
    const int quiet = ::open("/dev/null", O_WRONLY);
    const int said = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(said, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::execl(VELMORA_CLI_PATH, "velmora-cli", "recover", image.c_str(), "--out", out.c_str(), "--index", index.c_str(),
            "--run-pause-ms", "300", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(child, 0);
  // Wait until the file is being read: the program pauses before its runs.
  bool inProgress = false;
  for (int look = 0; look < 6000 && !inProgress; ++look) {
    inProgress = PausingInARun(child);
    if (!inProgress) ::usleep(20000);
  }
  ::kill(child, signal);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(inProgress) << "the file never came to be written";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
  EXPECT_TRUE(fs::is_empty(out)) << "left behind: " << fs::directory_iterator(out)->path();
  // It still tells what the files before this one came to: none.
  std::ifstream said(stdoutPath);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(said), {}), "0 files written, 0 failed.\n");
  fs::remove(stdoutPath);
  velmora::testing::RemoveTree(out);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliInterrupted, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return param.param == SIGINT ? std::string("Interrupt") : std::string("Terminate");
                         });

}  // namespace
}  // namespace velmora::cli

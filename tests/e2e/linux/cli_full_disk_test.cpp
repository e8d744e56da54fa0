// Recovery into an output folder that fills up: needs a small tmpfs mounted
// in a private mount namespace, or a file-size limit, in a child process.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "cli/cli_options.h"
#include "cli_run.h"
#include "fixture_volume.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using velmora::testing::ExpectedData;

class CliFullDisk : public CliOnFixture {};

// Makes `out` a folder that holds 64 KiB: a small tmpfs in a mount namespace
// of the calling process's own where it may mount (as root), else a file
// size limit. Call it only in a child process, which neither outlives.
void LimitOutputTo64KiB(const fs::path& out) {
  if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
      ::mount("tmpfs", out.c_str(), "tmpfs", 0, "size=64k") == 0) {
    return;
  }
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{64 * 1024, 64 * 1024};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Runs `check` in a child process and gives back what it said: empty when all held.
std::string InChildProcess(const std::function<std::string()>& check) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const std::string said = check();
    [[maybe_unused]] const ssize_t sent = ::write(channel[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) said += " (the child process died)";
  return said;
}

TEST_P(CliFullDisk, AFullOutputDiskFailsTheEntriesThatDoNotFitAndTheRestGoOn) {
  const fs::path out = TempDir("full-" + GetParam());
  fs::create_directories(out);
  std::set<std::vector<std::byte>> contents;
  for (const auto& row : velmora::testing::ReadManifest(GetParam())) {
    if (row.deleted && !row.directory) contents.insert(ExpectedData(GetParam(), row.entry));
  }
  const std::string said = InChildProcess([&]() -> std::string {
    LimitOutputTo64KiB(out);
    const CliRun run = Cli({"recover", Image(), "--out", out.string(), "--all"});
    std::ostringstream wrong;
    if (run.status != kExitSomeFailed) wrong << "exit status " << run.status << "; ";
    // Entries fail with their reason, and later, smaller entries are still written.
    bool failed = false, writtenAfterFailure = false;
    for (const std::string& line : Lines(run.out)) {
      if (line.starts_with("failed\t")) {
        failed = true;
        if (line.find("no space left") == std::string::npos && line.find("too large") == std::string::npos) {
          wrong << "unclear reason: " << line << "; ";
        }
      }
      if (failed && line.starts_with("written\t")) writtenAfterFailure = true;
    }
    if (!failed || !writtenAfterFailure) wrong << "no failure followed by a success:\n" << run.out;
    // What is left in the folder is whole: no partial file of a failed entry.
    for (const auto& file : fs::directory_iterator(out)) {
      if (!contents.contains(velmora::testing::ReadWholeFile(file.path()))) wrong << "partial " << file.path() << "; ";
    }
    return wrong.str();
  });
  EXPECT_EQ(said, "");
  fs::remove_all(out);
}

INSTANTIATE_TEST_SUITE_P(Volumes, CliFullDisk, ::testing::ValuesIn(velmora::testing::FixtureVolumes()));

}  // namespace
}  // namespace velmora::cli

// The program itself, stopped with Ctrl-C: a signal that only a Linux test
// sends to a child process here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cli/cli_options.h"
#include "cli_run.h"
#include "fixture_volume.h"
#include "remove_tree.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;

// The program itself: Ctrl-C during a deep search of a large (sparse) image
// stops the search, which reports and exits with 130.
TEST(CliSearch, CtrlCStopsADeepSearchCleanly) {
  const fs::path dir = TempDir("ctrl-c");
  fs::create_directories(dir);
  const fs::path image = dir / "large.img";
  { std::ofstream create(image); }
  fs::resize_file(image, 1ULL << 40);
  const fs::path errFile = dir / "stderr.txt";

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int errFd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(errFd, STDERR_FILENO);
    ::execl(VELMORA_CLI_PATH, "velmora-cli", "partitions", image.c_str(), "--search", "--deep",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The image is opened after the signal handler is in place.
  const auto openedImage = [&] {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", ec)) {
      if (fs::read_symlink(fd.path(), ec) == image) return true;
    }
    return false;
  };
  for (int i = 0; i < 6000 && !openedImage(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), kExitInterrupted);
  const auto said = velmora::testing::ReadWholeFile(errFile);
  EXPECT_NE(std::string(reinterpret_cast<const char*>(said.data()), said.size()).find("the search stopped at"),
            std::string::npos);
  velmora::testing::RemoveTree(dir);
}

}  // namespace
}  // namespace velmora::cli

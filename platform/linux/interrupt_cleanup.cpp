#include "platform/interrupt_cleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace velmora {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// What the handler reads. The name is written only while the folder reads
// -1, so a handler never sees half a name.
std::atomic<int> armedFolder{-1};
char armedName[256];
// The last words, read the same way: their length is 0 while they change.
std::atomic<std::size_t> lastWordsLength{0};
char lastWords[512];
struct sigaction previous[std::size(kSignals)];
bool installed[std::size(kSignals)];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");

void RemoveArmedFile(int signal) {
  const int savedErrno = errno;
  const int folder = armedFolder.exchange(-1);
  if (folder >= 0) ::unlinkat(folder, armedName, 0);
  if (const std::size_t length = lastWordsLength.exchange(0); length != 0) {
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, lastWords, length);
  }
  errno = savedErrno;
  // SA_RESETHAND has put back the default action; it ends the program once
  // this handler returns.
  ::raise(signal);
}

}  // namespace

InterruptCleanup::InterruptCleanup() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    installed[i] = false;
    if (::sigaction(kSignals[i], nullptr, &previous[i]) != 0 || previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveArmedFile;
    sigemptyset(&action.sa_mask);
    for (int other : kSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESETHAND;
    installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

InterruptCleanup::~InterruptCleanup() {
  Disarm();
  lastWordsLength.store(0);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (installed[i]) ::sigaction(kSignals[i], &previous[i], nullptr);
  }
}

void InterruptCleanup::Arm(const FolderHandle& folder, const std::string& name) {
  armedFolder.store(-1);
  if (name.size() >= sizeof armedName) return;
  std::memcpy(armedName, name.c_str(), name.size() + 1);
  armedFolder.store(static_cast<int>(folder.Native()));
}

void InterruptCleanup::Disarm() { armedFolder.store(-1); }

void InterruptCleanup::SetLastWords(const std::string& text) {
  lastWordsLength.store(0);
  if (text.size() >= sizeof lastWords) return;
  std::memcpy(lastWords, text.data(), text.size());
  lastWordsLength.store(text.size());
}

}  // namespace velmora

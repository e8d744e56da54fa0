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
struct sigaction previous[std::size(kSignals)];
bool installed[std::size(kSignals)];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");

void RemoveArmedFile(int signal) {
  const int savedErrno = errno;
  const int folder = armedFolder.exchange(-1);
  if (folder >= 0) ::unlinkat(folder, armedName, 0);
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

}  // namespace velmora

#pragma once
#include <string>

namespace velmora::cli {

// While one lives, Ctrl-C (SIGINT) and SIGTERM remove the file being written
// (the one last armed), then end the program as the signal would have, with
// the signal's status. Signals that the program was started to ignore stay
// ignored. The previous handling comes back when it is destroyed.
class InterruptCleanup {
 public:
  InterruptCleanup();
  ~InterruptCleanup();
  InterruptCleanup(const InterruptCleanup&) = delete;
  InterruptCleanup& operator=(const InterruptCleanup&) = delete;

  // The file to remove on a signal: `name` in the folder open as `folderFd`.
  static void Arm(int folderFd, const std::string& name);
  // Nothing to remove any more (the file got its final name, or is gone).
  static void Disarm();
};

}  // namespace velmora::cli

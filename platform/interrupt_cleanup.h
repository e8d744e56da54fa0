#pragma once
#include <string>

#include "platform/folder_handle.h"

namespace velmora {

// While one lives, an interrupt from the user or the system (Linux: SIGINT,
// SIGTERM; Windows: Ctrl-C, Ctrl-Break, the console closing) removes the
// file being written, the one last armed, and then ends the program as the
// interrupt would have, with its status; even while the program is stuck in
// a read. Linux signals that the program was started to ignore stay
// ignored. The previous handling comes back when it is destroyed.
class InterruptCleanup {
 public:
  InterruptCleanup();
  ~InterruptCleanup();
  InterruptCleanup(const InterruptCleanup&) = delete;
  InterruptCleanup& operator=(const InterruptCleanup&) = delete;

  // The file to remove on an interrupt: `name` in `folder`.
  static void Arm(const FolderHandle& folder, const std::string& name);
  // Nothing to remove any more (the file got its final name, or is gone).
  static void Disarm();
  // Text written to the standard output when an interrupt ends the program:
  // what was done until then. Each call replaces it; at most 511 bytes.
  static void SetLastWords(const std::string& text);
};

}  // namespace velmora

#pragma once
#include <filesystem>

namespace velmora {

// Where a Linux system shows its block devices: the sysfs tree and the
// device folder. Tests point both at small fake trees. A Windows system is
// asked through its own calls, and these play no part there.
struct SystemRoots {
  std::filesystem::path sysfs = "/sys";
  std::filesystem::path dev = "/dev";
};

}  // namespace velmora

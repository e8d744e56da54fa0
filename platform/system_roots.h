#pragma once
#include <filesystem>

namespace velmora {

// Where the system shows its block devices: the sysfs tree and the device
// folder. Tests point both at small fake trees.
struct SystemRoots {
  std::filesystem::path sysfs = "/sys";
  std::filesystem::path dev = "/dev";
};

}  // namespace velmora

#pragma once
#include <cstdint>

namespace velmora {

// The times a recovered file or folder is given, as NTFS stores them:
// FILETIMEs (100 ns intervals since 1601-01-01 00:00 UTC). A time of 0 is
// left as the system sets it.
struct FileTimes {
  std::uint64_t creation = 0;  // kept on Windows only: Linux sets no creation time
  std::uint64_t modification = 0;
  std::uint64_t access = 0;
};

}  // namespace velmora

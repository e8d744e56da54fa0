// Fuzzes mounting a volume from its boot sector and MFT, then every entry
// operation on what was mounted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "mounted_volume.h"
#include "ntfs/ntfs_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  std::vector<std::byte> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::byte>(data[i]);
  testing::MountedVolume mounted(std::move(bytes));
  if (mounted.mountCode != ERROR_SUCCESS) return 0;
  fuzzing::ExerciseEntries(mounted.drive, fuzzing::kMaxEntries);
  return 0;
}

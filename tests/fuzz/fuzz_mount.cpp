// Fuzzes mounting a volume from its boot sector and MFT, then every entry
// operation on what was mounted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "ntfs/ntfs_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  std::vector<std::byte> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::byte>(data[i]);
  MemoryDevice device(std::move(bytes));
  CNTFSDrive drive;
  drive.SetRunPause(std::chrono::microseconds(0));
  drive.AttachDevice(&device);
  drive.SetVolumeStart(0, 512);
  if (drive.Mount() != ERROR_SUCCESS) return 0;
  fuzzing::ExerciseEntries(drive, fuzzing::kMaxEntries);
  return 0;
}

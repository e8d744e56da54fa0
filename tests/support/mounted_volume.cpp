#include "mounted_volume.h"

namespace velmora::testing {

namespace {
constexpr std::uint32_t kSectorSize = 512;
}

ResultCode MountVolume(CNTFSDrive& drive, RawDevice& device, std::uint64_t startSector) {
  drive.SetRunPause(std::chrono::microseconds(0));
  drive.AttachDevice(&device);
  drive.SetVolumeStart(startSector, kSectorSize);
  return drive.Mount();
}

MountedVolume::MountedVolume(std::vector<std::byte> bytes, std::uint64_t startSector) : device(std::move(bytes)) {
  mountCode = MountVolume(drive, device, startSector);
}

}  // namespace velmora::testing

#include "sources/volume_source.h"

#include <algorithm>

#include "ntfs/reader_result_text.h"
#include "platform/result_text.h"
#include "platform/source_name.h"
#include "platform/user_rights.h"

namespace velmora {

namespace {
constexpr std::uint32_t kSectorSize = 512;
}

VolumeOpenResult OpenVolume(const std::string& source, std::uint64_t startSector,
                            std::optional<std::uint64_t> sectorCount, std::unique_ptr<FileDevice>& device,
                            CNTFSDrive& drive, bool keepWithoutVolume) {
  VolumeOpenResult result;
  drive.AttachDevice(nullptr);
  device.reset();
  result.code = FileDevice::Open(source, device);
  if (!result.Ok()) return result;
  drive.AttachDevice(device.get());
  drive.SetVolumeStart(startSector, kSectorSize, sectorCount);
  result.stage = VolumeStage::kMount;
  result.code = drive.Mount();
  result.cause = drive.MountCause();
  if (drive.UsedBackupBootSector()) result.backupsUsed.emplace_back("used the backup boot sector");
  if (drive.UsedMftMirror()) result.backupsUsed.emplace_back("used $MFTMirr");
  if (!result.Ok()) {
    drive.AttachDevice(nullptr);
    result.keptWithoutVolume = keepWithoutVolume && result.code == ERROR_INVALID_DRIVE;
    if (!result.keptWithoutVolume) device.reset();
  }
  return result;
}

SourceStretch StretchOf(const RawDevice& device, std::uint64_t startSector, std::optional<std::uint64_t> sectorCount) {
  const std::uint64_t size = device.Size();
  const std::uint64_t offset = std::min(size, startSector * kSectorSize);
  const std::uint64_t rest = size - offset;
  return {offset, sectorCount ? std::min(rest, *sectorCount * kSectorSize) : rest};
}

std::string VolumeOpenResult::Explain(const std::string& sourceGiven, Audience audience) const {
  const std::string source = SourceNameInMessages(sourceGiven);
  if (stage == VolumeStage::kOpen) {
    switch (code) {
      case ERROR_ACCESS_DENIED: {
        const UserRights rights = CurrentUserRights();
        if (rights.elevated) {
          return "Cannot open " + source + ": the system refuses access to it, even as " + std::string(rights.holder) + ".";
        }
        const std::string_view advice = audience == Audience::kWindow ? rights.windowAdvice : rights.advice;
        return "Cannot open " + source + ": permission denied. " + std::string(advice) + ", or work on a disk image.";
      }
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
        return "Cannot open " + source + ": no such file or device.";
      default:
        return "Cannot open " + source + ": " + DescribeResult(code) + ".";
    }
  }
  switch (code) {
    case ERROR_INVALID_DRIVE:
      return source + " holds no NTFS volume at that place (its boot sector does not say NTFS).";
    case ERROR_INVALID_PARAMETER:
      return "The NTFS volume on " + source + " is damaged: " + DescribeInvalidCause(cause) + ".";
    case ERROR_BAD_DEVICE:
    case ERROR_FILE_CORRUPT:
      return "The NTFS volume on " + source + " is damaged: " + DescribeReaderResult(code) + ".";
    default:
      return "Cannot read the NTFS volume on " + source + ": " + DescribeReaderResult(code) + ".";
  }
}

}  // namespace velmora

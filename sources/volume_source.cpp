/*
 * Opens a source and mounts the NTFS volume at a given sector, switching to the system's decrypted
 * device when a BitLocker boot sector is found there. OpenVolume runs the raw open, the BitLocker
 * check, the device swap in OpenDecrypted, then the attach and the mount. StretchOf bounds a
 * sector range by the device's size, and Explain turns a result's stage and code into a message.
 */
#include "sources/volume_source.h"

#include <algorithm>
#include <array>

#include "devices/bitlocker_boot_check.h"
#include "ntfs/reader_result_text.h"
#include "platform/decrypted_volume.h"
#include "platform/result_text.h"
#include "platform/source_name.h"
#include "platform/user_rights.h"
#include "sources/disk_source.h"

namespace velmora {

namespace {

// Sector numbers given to this file count 512-byte units, and the same size is handed to
// SetVolumeStart.
constexpr std::uint32_t kSectorSize = 512;

bool IsBitLockerAt(RawDevice& device, std::uint64_t startSector) {
  std::array<std::byte, kSectorSize> sector{};
  std::uint64_t offset = 0;
  // An overflowing offset, or a read that does not return ERROR_SUCCESS, gives false, and the
  // plain NTFS mount is then tried.
  return CheckedMul(startSector, kSectorSize, offset) && device.ReadAt(offset, sector) == ERROR_SUCCESS &&
         IsBitLockerBootSector(sector);
}

// Puts the decrypted device of the BitLocker volume at `startSector` of
// `source` in the place of `device`, where the volume within starts at its
// first sector and runs to its end.
void OpenDecrypted(const std::string& source, std::uint64_t& startSector, std::optional<std::uint64_t>& sectorCount,
                   std::unique_ptr<FileDevice>& device, const SystemRoots& roots, VolumeOpenResult& result) {
  result.bitLocker = true;
  // The raw device is released first, so the locked case returns with `device` empty.
  device.reset();
  const auto decrypted = DecryptedVolumePath(roots, DeviceNameOf(source), startSector * kSectorSize);
  if (!decrypted) {
    result.stage = VolumeStage::kMount;
    result.code = ERROR_FILE_ENCRYPTED;
    return;
  }
  result.decryptedThrough = *decrypted;
  result.code = FileDevice::Open(*decrypted, device);
  // The decrypted device holds only the volume, so the volume starts at sector 0 and runs to the
  // device's end.
  startSector = 0;
  sectorCount.reset();
}

}  // namespace

VolumeOpenResult OpenVolume(const std::string& source, std::uint64_t startSector,
                            std::optional<std::uint64_t> sectorCount, std::unique_ptr<FileDevice>& device,
                            CNTFSDrive& drive, const SystemRoots& roots, bool keepWithoutVolume) {
  VolumeOpenResult result;
  // The drive lets go of the old device before that device is released, so it never points at a
  // freed one.
  drive.AttachDevice(nullptr);
  device.reset();
  result.code = FileDevice::Open(source, device);
  // A failed raw open keeps stage kOpen, which Explain words as a problem with the source itself.
  if (!result.Ok()) return result;
  if (IsBitLockerAt(*device, startSector)) {
    OpenDecrypted(source, startSector, sectorCount, device, roots, result);
    if (!result.Ok()) return result;
  }
  drive.AttachDevice(device.get());
  drive.SetVolumeStart(startSector, kSectorSize, sectorCount);
  result.stage = VolumeStage::kMount;
  result.code = drive.Mount();
  result.cause = drive.MountCause();
  if (drive.UsedBackupBootSector()) result.backupsUsed.emplace_back("used the backup boot sector");
  if (drive.UsedMftMirror()) result.backupsUsed.emplace_back("used $MFTMirr");
  if (!result.Ok()) {
    drive.AttachDevice(nullptr);
    // A decrypted volume is searched by its contents only through its own
    // device, which the stretch of the source given does not describe.
    result.keptWithoutVolume = keepWithoutVolume && !result.bitLocker && result.code == ERROR_INVALID_DRIVE;
    if (!result.keptWithoutVolume) device.reset();
  }
  return result;
}

SourceStretch StretchOf(const RawDevice& device, std::uint64_t startSector, std::optional<std::uint64_t> sectorCount) {
  const std::uint64_t size = device.Size();
  // A start past the end is clamped to the size, so `rest` cannot wrap: a 1 MiB device with start
  // sector 4096 gives offset 1 MiB and length 0.
  const std::uint64_t offset = std::min(size, startSector * kSectorSize);
  const std::uint64_t rest = size - offset;
  // With a count: start 2048 and 1000 sectors on a 2 MiB device give offset 1048576, rest 1048576
  // and length 512000.
  return {offset, sectorCount ? std::min(rest, *sectorCount * kSectorSize) : rest};
}

std::string VolumeOpenResult::Explain(const std::string& sourceGiven, Audience audience) const {
  // A decrypted device that would not open is named, not the disk it stands for.
  const bool decryptedFailed = stage == VolumeStage::kOpen && !decryptedThrough.empty();
  const std::string source = SourceNameInMessages(decryptedFailed ? decryptedThrough : sourceGiven);
  if (stage == VolumeStage::kOpen) {
    switch (code) {
      case ERROR_ACCESS_DENIED: {
        const UserRights rights = CurrentUserRights();
        if (rights.elevated) {
          // Elevation would not help here, so the holder of the rights is named instead of any
          // advice.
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
  // Every stage other than kOpen is the mount, including the locked BitLocker case, which
  // OpenDecrypted records as kMount.
  switch (code) {
    case ERROR_FILE_ENCRYPTED:
      return "The volume at that place on " + source + " is encrypted with BitLocker and locked. " +
             BitLockerUnlockAdvice();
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

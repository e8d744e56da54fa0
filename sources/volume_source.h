#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ntfs/invalid_cause.h"
#include "ntfs/ntfs_drive.h"
#include "platform/file_device.h"
#include "platform/system_roots.h"

namespace velmora {

// Where opening a volume failed.
enum class VolumeStage { kOpen, kMount };

// Who is told: the way to the rights that a disk needs differs.
enum class Audience { kCommandLine, kWindow };

struct VolumeOpenResult {
  ResultCode code = ERROR_SUCCESS;
  VolumeStage stage = VolumeStage::kOpen;
  // What ERROR_INVALID_PARAMETER from the mount meant.
  InvalidCause cause = InvalidCause::kNone;
  // Copies that the mount had to use, as the user is told: "used the backup
  // boot sector", "used $MFTMirr".
  std::vector<std::string> backupsUsed;
  // The place held a BitLocker-encrypted volume: read decrypted through
  // `decryptedThrough`, the device that the system shows it by once
  // unlocked; or, when that is empty, not read at all, since it is locked.
  bool bitLocker = false;
  std::string decryptedThrough;
  // The source holds no NTFS volume at that place (ERROR_INVALID_DRIVE) and
  // was kept open, as asked, to be searched by its contents.
  bool keptWithoutVolume = false;

  bool Ok() const { return code == ERROR_SUCCESS; }
  // Plain words for the user, naming `source`.
  std::string Explain(const std::string& source, Audience audience = Audience::kCommandLine) const;
};

// Opens `source` (a block device or an image file) read-only, attaches it to
// `drive` and mounts the NTFS volume that starts at `startSector` (512-byte
// sectors) and is `sectorCount` sectors long (a partition's length; without
// it, the volume runs to the end of the source). A BitLocker-encrypted
// volume there is read decrypted, through the device that the system shows
// under `roots` once it is unlocked (DecryptedVolumePath); a locked one
// fails with ERROR_FILE_ENCRYPTED. On failure `device` is released, unless
// `keepWithoutVolume` asks to keep a source that opened but holds no NTFS
// volume there (keptWithoutVolume tells).
VolumeOpenResult OpenVolume(const std::string& source, std::uint64_t startSector,
                            std::optional<std::uint64_t> sectorCount, std::unique_ptr<FileDevice>& device,
                            CNTFSDrive& drive, const SystemRoots& roots = {}, bool keepWithoutVolume = false);

// The bytes to search by their contents where no volume was found: from
// `startSector` (512-byte sectors) for `sectorCount` sectors, or to the
// device's end.
struct SourceStretch {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};
SourceStretch StretchOf(const RawDevice& device, std::uint64_t startSector, std::optional<std::uint64_t> sectorCount);

}  // namespace velmora

/*
 * Turns sector numbers into byte offsets and 512-byte units with overflow checks, and reads
 * sectors through the resilient reader. A read fails if any piece of it could not be read.
 * DetectSectorSize chooses the size a DiskSectors is built with.
 */
#include "devices/disk_sector.h"

#include <array>

#include "devices/gpt_layout.h"
#include "platform/byte_reader.h"
#include "platform/resilient_read.h"

namespace velmora {

namespace {

bool HasGptSignatureAt(RawDevice& disk, std::uint64_t offset) {
  // Sized to the signature without its terminating NUL: eight bytes.
  std::array<std::byte, sizeof gpt_layout::kSignature - 1> signature{};
  return disk.ReadAt(offset, signature) == ERROR_SUCCESS &&
         HasAsciiAt(signature, gpt_layout::header::kSignature, gpt_layout::kSignature);
}

}  // namespace

ResultCode DiskSectors::Read(std::uint64_t lba, std::span<std::byte> bytes) const {
  std::uint64_t offset = 0;
  // An offset that overflows is reported as end of file, as a sector past the disk would be.
  if (!CheckedMul(lba, sectorSize_, offset)) return ERROR_HANDLE_EOF;
  // One piece: a table sector that is partly unreadable is of no use.
  ResultCode failure = ERROR_SUCCESS;
  // The piece size is the whole span, so any failure covers all of it. The callback keeps the code
  // of a failed piece, so the read fails even when the reader itself returns success.
  const ResultCode code = ReadResilient(disk_, offset, bytes, bytes.size(),
                                        [&failure](const UnreadablePiece& piece) { failure = piece.code; });
  return code != ERROR_SUCCESS ? code : failure;
}

bool DiskSectors::ToUnits(std::uint64_t lba, std::uint64_t& units) const {
  // For example, with 4096-byte sectors lba 10 is 80 units.
  return CheckedMul(lba, sectorSize_ / kDiskSectorSize, units);
}

std::uint32_t DetectSectorSize(RawDevice& disk) {
  // A reported size is used only when it is a whole multiple of 512, at least 512. Any other
  // value, such as 0 for an image, falls through to probing.
  if (const std::uint32_t reported = disk.LogicalSectorSize();
      reported >= kDiskSectorSize && reported % kDiskSectorSize == 0) {
    return reported;
  }
  // 512 is probed first. When neither probe finds a signature, 512 is assumed.
  if (HasGptSignatureAt(disk, gpt_layout::kPrimaryHeaderLba * kSmallSectorSize)) return kSmallSectorSize;
  if (HasGptSignatureAt(disk, gpt_layout::kPrimaryHeaderLba * kLargeSectorSize)) return kLargeSectorSize;
  return kSmallSectorSize;
}

}  // namespace velmora

/*
 * Reads volume bytes through ReadResilient in one of two ways. With kFail, pieces are as large as
 * the destination and any unreadable piece becomes the result. With kZeroFill, reads are narrowed
 * to sectors and each unreadable piece is recorded relative to the destination. UnreadableBelow
 * totals those records up to a limit.
 */
#include "ntfs/volume_read.h"

#include <algorithm>

#include "platform/resilient_read.h"

namespace velmora {

ResultCode ReadVolumeBytes(const VolumeGeometry& geometry, UnreadableSectors mode, std::uint64_t offset,
                           MutableByteSpan destination, std::vector<UnreadableRange>& unreadable) {
  if (mode == UnreadableSectors::kFail) {
    // Narrowing down is of no use when one bad sector fails the read anyway.
    ResultCode failure = ERROR_SUCCESS;
    const ResultCode code = ReadResilient(*geometry.device, offset, destination, destination.size(),
                                          [&failure](const UnreadablePiece& piece) { failure = piece.code; });
    // A failed ReadResilient call outranks a piece's code. Otherwise the code of the last
    // unreadable piece is returned.
    return code != ERROR_SUCCESS ? code : failure;
  }
  const std::uint64_t sectorSize = geometry.SectorBytes();
  return ReadResilient(*geometry.device, offset, destination, sectorSize,
                       [&unreadable, offset](const UnreadablePiece& piece) {
                         // piece.offset counts from the device's start, so subtracting offset
                         // makes it count from the destination's start.
                         unreadable.push_back({piece.offset - offset, piece.length, piece.code});
                       });
}

ReadSummary UnreadableBelow(const std::vector<UnreadableRange>& ranges, std::uint64_t limit) {
  ReadSummary summary;
  for (const UnreadableRange& range : ranges) {
    if (range.offset >= limit) continue;
    // A range that straddles the limit is clipped: a range at 4096 of 1024 bytes, with a limit of
    // 4608, counts 512 bytes.
    summary.CountUnreadable(std::min(range.length, limit - range.offset), range.code);
  }
  return summary;
}

}  // namespace velmora

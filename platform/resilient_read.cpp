#include "platform/resilient_read.h"

#include <algorithm>

namespace velmora {

namespace {

bool IsSet(const std::atomic<bool>* abortRequested) { return abortRequested != nullptr && abortRequested->load(); }

// Tries one read up to kReadAttempts times (fewer once `abortRequested` is
// set); counts failures that say the device is gone in `goneInARow`, and
// resets it on any other outcome.
ResultCode ReadWithRetries(RawDevice& device, std::uint64_t offset, std::span<std::byte> destination,
                           unsigned& goneInARow, const std::atomic<bool>* abortRequested) {
  ResultCode code = ERROR_SUCCESS;
  for (unsigned attempt = 0; attempt < kReadAttempts; ++attempt) {
    if (attempt > 0 && IsSet(abortRequested)) return code;
    code = device.ReadAt(offset, destination);
    if (code == ERROR_SUCCESS) {
      goneInARow = 0;
      return code;
    }
    goneInARow = IsDeviceGone(code) ? goneInARow + 1 : 0;
    if (goneInARow >= kGoneAfterFailures) return code;
    // The end of the device does not move: trying again cannot help.
    if (code == ERROR_HANDLE_EOF) return code;
  }
  return code;
}

}  // namespace

bool IsDeviceGone(ResultCode code) { return code == ERROR_DEV_NOT_EXIST || code == ERROR_NOT_READY; }

std::uint64_t SectorBytesOf(const RawDevice& device) {
  constexpr std::uint64_t kUnsaidSectorBytes = 512;
  const std::uint32_t sector = device.LogicalSectorSize();
  return sector == 0 ? kUnsaidSectorBytes : sector;
}

ResultCode ReadResilient(RawDevice& device, std::uint64_t offset, std::span<std::byte> destination,
                         std::uint64_t pieceSize, const UnreadableSink& onUnreadable,
                         const std::atomic<bool>* abortRequested) {
  unsigned goneInARow = 0;
  ResultCode code = ReadWithRetries(device, offset, destination, goneInARow, abortRequested);
  if (code == ERROR_SUCCESS) return code;
  if (IsSet(abortRequested)) return ERROR_OPERATION_ABORTED;
  if (goneInARow >= kGoneAfterFailures) return code;
  pieceSize = std::max<std::uint64_t>(pieceSize, 1);
  for (std::uint64_t done = 0; done < destination.size();) {
    // Pieces end on multiples of `pieceSize` from the device's start, where
    // sectors do, so that a read that starts within a sector loses no more.
    const std::uint64_t toBoundary = pieceSize - (offset + done) % pieceSize;
    const std::uint64_t length = std::min<std::uint64_t>(toBoundary, destination.size() - done);
    const auto piece = destination.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(length));
    if (IsSet(abortRequested)) return ERROR_OPERATION_ABORTED;
    code = ReadWithRetries(device, offset + done, piece, goneInARow, abortRequested);
    if (code != ERROR_SUCCESS && IsSet(abortRequested)) return ERROR_OPERATION_ABORTED;
    if (code != ERROR_SUCCESS) {
      if (goneInARow >= kGoneAfterFailures) return code;
      std::fill(piece.begin(), piece.end(), std::byte{0});
      if (onUnreadable) onUnreadable(UnreadablePiece{offset + done, length, code});
    }
    done += length;
  }
  return ERROR_SUCCESS;
}

}  // namespace velmora

#pragma once
// Reading from a source that may be failing: a failed read is tried again,
// then narrowed down piece by piece, so that one bad sector costs only the
// piece it lies in.
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/raw_device.h"

namespace velmora {

// How often a read is tried before it counts as failed.
inline constexpr unsigned kReadAttempts = 3;
// Failures in a row, each saying the device is gone or not ready, after
// which reading stops: a vanished disk will not come back mid-pass.
inline constexpr unsigned kGoneAfterFailures = 3;

// One piece that could not be read; its bytes were set to zero.
struct UnreadablePiece {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  ResultCode code = ERROR_SUCCESS;
};
using UnreadableSink = std::function<void(const UnreadablePiece&)>;

// Whether `code` says that the device itself is gone rather than one place on it.
bool IsDeviceGone(ResultCode code);

// The least that a read error costs on `device`: its logical sector, or 512
// bytes where it does not say. The piece size to give ReadResilient where no
// file system says what a sector is.
std::uint64_t SectorBytesOf(const RawDevice& device);

// Fills `destination` from `offset`. A read that fails is tried kReadAttempts
// times, then split into pieces that end on multiples of `pieceSize` bytes
// from the device's start (the first and last may be shorter), each tried
// kReadAttempts times; a piece that still fails is
// zero-filled and handed to `onUnreadable`. Returns ERROR_SUCCESS when every
// piece was read or passed over that way, and the device's code at once when
// the device is gone (kGoneAfterFailures failures in a row that say so).
// When `abortRequested` is given and set, no further attempt or piece is
// read after a failure: ERROR_OPERATION_ABORTED, the rest of `destination`
// unspecified. A failing stretch may take thousands of slow reads; this lets
// a user's Abort end them.
ResultCode ReadResilient(RawDevice& device, std::uint64_t offset, std::span<std::byte> destination,
                         std::uint64_t pieceSize, const UnreadableSink& onUnreadable,
                         const std::atomic<bool>* abortRequested = nullptr);

}  // namespace velmora

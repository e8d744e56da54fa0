/*
 * Reads MFT records through the run map in placement_. ReadInPart looks first in the substitutes,
 * then in the window, then in the round-robin cache. It then fills a new window when the request
 * follows the previous one, or otherwise reads the single record into a cache slot. ReadRecords
 * splits a range of records at run boundaries and passes each piece to ReadExtent, which reads
 * resiliently and lets MarkUnreadable flag the records a failure hits. The surviving records are
 * then fixed up and checked for their own number. The returned bytes point into the substitute,
 * window or cache storage.
 */
#include "ntfs/mft_record_reader.h"

#include <algorithm>

#include "ntfs/record_fixup.h"
#include "ntfs/record_header.h"
#include "platform/resilient_read.h"

namespace velmora {

void MftRecordReader::Reset(RawDevice* device, MftPlacement placement) {
  device_ = device;
  placement_ = std::move(placement);
  // Clamped so that zero-filling in ReadRecords starts no later than the MFT's real end.
  placement_.initializedSize = std::min(placement_.initializedSize, placement_.realSize);
  // A failed read is narrowed down to single records, or to single clusters
  // where a record spans several.
  pieceSize_ = std::min(placement_.recordSize, placement_.clusterSize);
  windowCount_ = 0;
  windowFirst_ = 0;
  windowOutcomes_.clear();
  cache_.clear();
  nextSlot_ = 0;
  substitutes_.clear();
  // UINT64_MAX stands for no earlier request, so the first read never counts as sequential.
  lastIndex_ = UINT64_MAX;
}

std::uint64_t MftRecordReader::RecordCount() const {
  // A trailing partial record is not counted, and a record size of 0 gives 0 records instead of a
  // division by zero.
  return placement_.recordSize == 0 ? 0 : placement_.realSize / placement_.recordSize;
}

void MftRecordReader::Substitute(std::uint64_t index, std::vector<std::byte> record) {
  CachedRecord copy;
  copy.index = index;
  copy.bytes = std::move(record);
  // A substitute is fixed up once, when it is stored, and counts as checked over its whole length.
  copy.outcome.cause = FixUpRecord(copy.bytes);
  copy.outcome.checkedBytes = copy.bytes.size();
  substitutes_.push_back(std::move(copy));
}

void MftRecordReader::MarkUnreadable(std::uint64_t from, std::uint64_t to, std::uint32_t recordSize,
                                     std::uint64_t first, ResultCode code, std::vector<Outcome>& outcomes) {
  // This covers every record that overlaps [from, to). With 1024-byte records, from 1536 to 2560
  // marks records 1 and 2.
  for (std::uint64_t record = from / recordSize; record * recordSize < to; ++record) {
    Outcome& outcome = outcomes[record - first];
    // Only the first failure code for a record is kept.
    if (outcome.code == ERROR_SUCCESS) outcome.code = code;
  }
}

ResultCode MftRecordReader::ReadExtent(std::uint64_t position, std::span<std::byte> destination, std::uint64_t first,
                                       std::vector<Outcome>& outcomes) {
  const MftPlacement& p = placement_;
  const VcnPlace place = p.runs.Find(position / p.clusterSize);
  if (place.kind != VcnPlace::Kind::kStored) {
    // The run map does not place these bytes on the volume: damage.
    std::fill(destination.begin(), destination.end(), std::byte{0});
    MarkUnreadable(position, position + destination.size(), p.recordSize, first, ERROR_FILE_CORRUPT, outcomes);
    return ERROR_SUCCESS;
  }
  // For example, with 4096-byte clusters, an MFT position of 5000 in a run at LCN 100 gives
  // volumeOffset + 409600 + 904.
  const std::uint64_t offset = p.volumeOffset + place.lcn * p.clusterSize + position % p.clusterSize;
  const ResultCode code =
      ReadResilient(
          *device_, offset, destination, pieceSize_,
          [&](const UnreadablePiece& piece) {
            // piece.offset is a device offset, so it is turned back into an MFT byte position for
            // MarkUnreadable.
            const std::uint64_t from = position + (piece.offset - offset);
            MarkUnreadable(from, from + piece.length, p.recordSize, first, piece.code, outcomes);
          },
          abortRequested_);
  return code;
}

ResultCode MftRecordReader::ReadRecords(std::uint64_t first, std::uint64_t count, std::span<std::byte> destination,
                                        std::vector<Outcome>& outcomes) {
  const MftPlacement& p = placement_;
  // Every record starts out as a success, and the reads below can only downgrade it.
  outcomes.assign(count, Outcome{});
  const std::uint64_t start = first * p.recordSize;
  const std::uint64_t end = start + count * p.recordSize;
  for (std::uint64_t position = start; position < end;) {
    const auto at = static_cast<std::size_t>(position - start);
    // Bytes past the initialized size read as zeros. Those records are then judged by the fix-up
    // below like any other.
    if (position >= p.initializedSize) {
      std::fill(destination.begin() + static_cast<std::ptrdiff_t>(at), destination.end(), std::byte{0});
      break;
    }
    // Up to the end of the run that holds this position (or of the cluster,
    // where no run does), the initialized bytes and the records asked for.
    const std::uint64_t vcn = position / p.clusterSize;
    const VcnPlace place = p.runs.Find(vcn);
    // An unmapped VCN limits the extent to one cluster, which ReadExtent then zero-fills and marks
    // corrupt.
    const std::uint64_t clustersLeft = place.kind != VcnPlace::Kind::kUnmapped ? place.clustersLeft : 1;
    std::uint64_t extentEnd = std::min(end, p.initializedSize);
    std::uint64_t runBytes = 0;
    std::uint64_t runEnd = 0;
    // For example, at VCN 2 with 4096-byte clusters and 3 clusters left, the run ends at byte
    // 20480. If the arithmetic overflows, the run does not limit the extent.
    if (CheckedMul(clustersLeft, p.clusterSize, runBytes) && CheckedAdd(vcn * p.clusterSize, runBytes, runEnd)) {
      extentEnd = std::min(extentEnd, runEnd);
    }
    const auto length = static_cast<std::size_t>(extentEnd - position);
    const ResultCode code = ReadExtent(position, destination.subspan(at, length), first, outcomes);
    if (code != ERROR_SUCCESS) return code;
    position = extentEnd;
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    // Records already marked unreadable keep their device code and are not fixed up.
    if (outcomes[i].code != ERROR_SUCCESS) continue;
    const MutableByteSpan record = destination.subspan(i * p.recordSize, p.recordSize);
    outcomes[i].cause = FixUpRecordInPart(record, outcomes[i].checkedBytes);
    // An NTFS 3.1 record names its own entry: another number means that the
    // run list put another entry's record here. (A record formatted but
    // never used may carry 0.)
    const std::optional<std::uint32_t> number = RecordNumberOf(record);
    // The number check runs only on records whose fix-up passed.
    if (outcomes[i].cause == InvalidCause::kNone && number && *number != 0 && *number != first + i) {
      outcomes[i].cause = InvalidCause::kWrongNumber;
    }
  }
  return ERROR_SUCCESS;
}

ResultCode MftRecordReader::FillWindow(std::uint64_t first) {
  if (!window_) {
    // For example, 1 MiB of 1024-byte records holds 1024 of them. A record larger than 1 MiB still
    // gets a one-record window.
    windowRecords_ = std::max<std::uint64_t>(1, kWindowBytes / placement_.recordSize);
    window_ = std::make_unique_for_overwrite<std::byte[]>(windowRecords_ * placement_.recordSize);
  }
  // Cleared first, so that a failed fill leaves no stale window to be served.
  windowCount_ = 0;
  // Clipped to the records left in the MFT.
  const std::uint64_t count = std::min(windowRecords_, RecordCount() - first);
  const ResultCode code = ReadRecords(first, count, std::span(window_.get(), count * placement_.recordSize),
                                      windowOutcomes_);
  if (code != ERROR_SUCCESS) return code;
  windowFirst_ = first;
  windowCount_ = count;
  AnnounceWindow(first + count);
  return ERROR_SUCCESS;
}

void MftRecordReader::AnnounceWindow(std::uint64_t first) const {
  const MftPlacement& p = placement_;
  if (first >= RecordCount()) return;
  const std::uint64_t position = first * p.recordSize;
  const VcnPlace place = p.runs.Find(position / p.clusterSize);
  if (place.kind != VcnPlace::Kind::kStored) return;
  // Up to a window's length, within the run that holds its start.
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  // If either end overflows, no read-ahead is announced.
  if (!CheckedMul(place.lcn, p.clusterSize, start) || !CheckedMul(place.lcn + place.clustersLeft, p.clusterSize, end)) {
    return;
  }
  start += position % p.clusterSize;
  // The read-ahead is capped both at one window's bytes and at the end of the run.
  device_->ReadSoon(p.volumeOffset + start, std::min(end - start, windowRecords_ * p.recordSize));
}

ResultCode MftRecordReader::ReadSingle(std::uint64_t index, CachedRecord*& slot) {
  if (cache_.empty()) cache_.resize(kCachedRecords);
  slot = &cache_[nextSlot_];
  // Slots are reused in turn, so the oldest read is the one overwritten.
  nextSlot_ = (nextSlot_ + 1) % cache_.size();
  // The slot is invalidated before reading, so that a failed read cannot leave it answering for
  // its previous index.
  slot->index = UINT64_MAX;
  slot->bytes.resize(placement_.recordSize);
  std::vector<Outcome> outcomes;
  const ResultCode code = ReadRecords(index, 1, slot->bytes, outcomes);
  if (code != ERROR_SUCCESS) return code;
  slot->index = index;
  slot->outcome = outcomes.front();
  return ERROR_SUCCESS;
}

ResultCode MftRecordReader::Answer(const Outcome& outcome, ByteSpan record, ByteSpan& bytes, std::size_t& checkedBytes,
                                  InvalidCause& cause) {
  // A device error outranks an invalid cause, and bytes are set only for a valid record.
  if (outcome.code != ERROR_SUCCESS) return outcome.code;
  if (outcome.cause != InvalidCause::kNone) {
    cause = outcome.cause;
    return ERROR_INVALID_PARAMETER;
  }
  bytes = record;
  checkedBytes = outcome.checkedBytes;
  return ERROR_SUCCESS;
}

ResultCode MftRecordReader::Read(std::uint64_t index, ByteSpan& bytes, InvalidCause& cause) {
  std::size_t checkedBytes = 0;
  const ResultCode code = ReadInPart(index, bytes, checkedBytes, cause);
  // Here a torn record is one with fewer checked bytes than its size; Read refuses it and clears
  // `bytes`.
  if (code != ERROR_SUCCESS || checkedBytes == bytes.size()) return code;
  bytes = {};
  cause = InvalidCause::kTornRecord;
  return ERROR_INVALID_PARAMETER;
}

ResultCode MftRecordReader::ReadInPart(std::uint64_t index, ByteSpan& bytes, std::size_t& checkedBytes,
                                       InvalidCause& cause) {
  cause = InvalidCause::kNone;
  checkedBytes = 0;
  if (device_ == nullptr || index >= RecordCount()) return ERROR_NO_MORE_FILES;
  // Computed before lastIndex_ is updated; every request, substitutes included, updates it.
  const bool next = lastIndex_ != UINT64_MAX && index == lastIndex_ + 1;
  lastIndex_ = index;
  const std::size_t size = placement_.recordSize;
  // Substitutes are checked first, so they override what the device, the window or the cache
  // holds.
  for (const CachedRecord& copy : substitutes_) {
    if (copy.index == index) return Answer(copy.outcome, copy.bytes, bytes, checkedBytes, cause);
  }
  const auto fromWindow = [&] {
    const std::uint64_t i = index - windowFirst_;
    return Answer(windowOutcomes_[i], ByteSpan(window_.get() + i * size, size), bytes, checkedBytes, cause);
  };
  // Checking index >= windowFirst_ first keeps the unsigned subtraction from wrapping.
  if (index >= windowFirst_ && index - windowFirst_ < windowCount_) return fromWindow();
  for (const CachedRecord& cached : cache_) {
    if (cached.index == index) return Answer(cached.outcome, cached.bytes, bytes, checkedBytes, cause);
  }
  // The record after the one asked for last: a walk in entry order, which
  // the window serves from here on.
  if (next) {
    // The new window starts at `index`, so fromWindow answers from its first slot.
    const ResultCode code = FillWindow(index);
    if (code != ERROR_SUCCESS) return code;
    return fromWindow();
  }
  CachedRecord* slot = nullptr;
  const ResultCode code = ReadSingle(index, slot);
  if (code != ERROR_SUCCESS) return code;
  return Answer(slot->outcome, slot->bytes, bytes, checkedBytes, cause);
}

}  // namespace velmora

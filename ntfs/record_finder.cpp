/*
 * Finds MFT records in volume bytes that are read chunk by chunk. Each step boundary, counted from
 * the volume's start, that begins with "FILE" is copied into the single buffer record_ and fixed
 * up there. It goes to the sink only if that succeeds. A record cut off at a chunk's end is kept
 * in carry_. It is completed from the next chunk only when that chunk starts exactly where the
 * last one ended.
 */
#include "ntfs/record_finder.h"

#include <algorithm>
#include <cstring>

#include "ntfs/record_fixup.h"

namespace velmora {

namespace {

bool StartsWithSignature(ByteSpan bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "FILE", 4) == 0;
}

}  // namespace

RecordFinder::RecordFinder(std::uint32_t recordSize, std::uint32_t step)
    : recordSize_(recordSize), step_(step == 0 ? recordSize : step), record_(recordSize) {}

void RecordFinder::Check(std::uint64_t offset, ByteSpan head, ByteSpan rest, const FoundSink& found) {
  std::copy(head.begin(), head.end(), record_.begin());
  std::copy_n(rest.begin(), recordSize_ - head.size(), record_.begin() + static_cast<std::ptrdiff_t>(head.size()));
  if (FixUpRecord(record_) == InvalidCause::kNone) found(offset, record_);
}

void RecordFinder::ScanCarry(ByteSpan chunk, const FoundSink& found) {
  const ByteSpan carry(carry_);
  for (std::size_t at = 0; at < carry.size(); at += step_) {
    const ByteSpan head = carry.subspan(at);
    if (!StartsWithSignature(head) || chunk.size() < recordSize_ - head.size()) continue;
    Check(carryOffset_ + at, head, chunk, found);
  }
}

void RecordFinder::KeepTail(std::uint64_t offset, ByteSpan chunk, std::size_t from) {
  if (from >= chunk.size()) {
    carry_.clear();
  } else {
    const ByteSpan tail = chunk.subspan(from);
    carry_.assign(tail.begin(), tail.end());
  }
  carryOffset_ = offset + from;
  nextOffset_ = offset + chunk.size();
}

void RecordFinder::Scan(std::uint64_t offset, ByteSpan chunk, const FoundSink& found) {
  const bool follows = offset == nextOffset_ && !carry_.empty();
  if (follows && chunk.size() < recordSize_) {
    // Too short to finish what the last chunk began: look at both as one.
    std::vector<std::byte> joined(std::move(carry_));
    joined.insert(joined.end(), chunk.begin(), chunk.end());
    carry_.clear();
    nextOffset_ = UINT64_MAX;
    Scan(carryOffset_, joined, found);
    return;
  }
  if (follows) ScanCarry(chunk, found);
  // Finds the first boundary at or after offset. With step 1024, offset 5000 gives (1024 - 904) %
  // 1024 = 120, which is volume byte 5120.
  std::size_t at = static_cast<std::size_t>((step_ - offset % step_) % step_);
  for (; at + recordSize_ <= chunk.size(); at += step_) {
    const ByteSpan candidate = chunk.subspan(at, recordSize_);
    if (StartsWithSignature(candidate)) Check(offset + at, candidate, {}, found);
  }
  KeepTail(offset, chunk, at);
}

}  // namespace velmora

/*
 * Streams a compressed non-resident stream to a sink one unit at a time. Read checks the first
 * extent and the run coverage and sizes the two unit buffers once. For each unit it asks
 * CompressionUnitMap for the unit's layout, and DecodeUnit fills unit_, either straight from
 * ReadClusters or through packed_ and LZNT1. unreadable_ is rebuilt for each unit, with offsets
 * relative to unit_, so Read can count the lost bytes before the sink gets the chunk. Pause runs
 * whenever mapping starts in a different run.
 */
#include "ntfs/compressed_stream_reader.h"

#include <algorithm>
#include <new>
#include <thread>

#include "ntfs/lznt1.h"
#include "platform/raw_device.h"

namespace velmora {

void CompressedStreamReader::Pause() const {
  if (geometry_.runPause.count() > 0) std::this_thread::sleep_for(geometry_.runPause);
}

// The runs must hold every cluster up to the real size, stored or sparse.
ResultCode CompressedStreamReader::CheckCoverage(const RunMap& runs, std::uint64_t realSize) const {
  const std::uint64_t clusterSize = geometry_.clusterSize;
  // Rounds up without adding clusterSize - 1 first, which could overflow: a realSize of 10000 at
  // 4096-byte clusters needs 2 + 1 = 3 clusters, and a realSize of 0 needs none.
  const std::uint64_t needed = realSize / clusterSize + (realSize % clusterSize != 0 ? 1 : 0);
  return runs.VcnCount() >= needed ? ERROR_SUCCESS : ERROR_FILE_CORRUPT;
}

ResultCode CompressedStreamReader::ReadClusters(const std::vector<StoredRange>& ranges, MutableByteSpan destination) {
  const std::uint64_t clusterSize = geometry_.clusterSize;
  std::size_t done = 0;
  for (const StoredRange& range : ranges) {
    // The ranges hold at most one unit's clusters, so the sizes fit the buffer.
    const std::size_t bytes = static_cast<std::size_t>(range.count * clusterSize);
    std::uint64_t offset = 0;
    // An LCN whose byte offset, or that offset plus the volume offset, overflows 64 bits cannot be
    // on any device, so it is reported as corruption.
    if (!CheckedMul(range.lcn, clusterSize, offset) || !CheckedAdd(offset, geometry_.volumeOffset, offset)) {
      return ERROR_FILE_CORRUPT;
    }
    // Marks where this call's entries begin, so that only they are shifted below.
    const std::size_t before = unreadable_.size();
    const ResultCode code = ReadVolumeBytes(geometry_, mode_, offset, destination.subspan(done, bytes), unreadable_);
    if (code != ERROR_SUCCESS) return code;
    // Ranges count from the start of the unit's clusters.
    for (std::size_t i = before; i < unreadable_.size(); ++i) unreadable_[i].offset += done;
    // For example, ranges of 3 and 2 clusters at 4096 bytes: the second range is read into unit_
    // from byte 12288 on.
    done += bytes;
  }
  return ERROR_SUCCESS;
}

ResultCode CompressedStreamReader::DecodeUnit(const CompressionUnit& unit) {
  const std::size_t storedBytes = static_cast<std::size_t>(unit.storedClusters * geometry_.clusterSize);
  std::size_t filled = 0;
  // Cleared for each unit, so that Read's count only sees this unit's ranges.
  unreadable_.clear();
  if (unit.kind == UnitKind::kStored) {
    const ResultCode code = ReadClusters(unit.stored, unit_);
    if (code != ERROR_SUCCESS) return code;
    // A sparse unit takes neither branch: filled stays 0 and the whole of unit_ is zeroed below.
    filled = storedBytes;
  } else if (unit.kind == UnitKind::kCompressed) {
    const ResultCode code = ReadClusters(unit.stored, packed_);
    if (code != ERROR_SUCCESS) return code;
    if (!unreadable_.empty()) {
      // Compressed data with a hole in it decodes to nothing trustworthy.
      unreadable_ = {{0, unit_.size()}};
      std::fill(unit_.begin(), unit_.end(), std::byte{0});
      return ERROR_SUCCESS;
    }
    // Only the stored bytes are decoded; packed_ beyond them may still hold an earlier unit's
    // data.
    const Lznt1Result result = DecompressLznt1(ByteSpan(packed_).first(storedBytes), unit_);
    if (result.status != Lznt1Status::kOk) return ERROR_FILE_CORRUPT;
    // written can fall short of the unit when a chunk header of 0 ends it early.
    filled = result.written;
  }
  // Past the decoded data, and in a sparse unit, the file holds zeros.
  std::fill(unit_.begin() + static_cast<std::ptrdiff_t>(filled), unit_.end(), std::byte{0});
  return ERROR_SUCCESS;
}

ResultCode CompressedStreamReader::Read(const DataStream& stream, const DataSink& sink) {
  const DataExtent* first = stream.FirstExtent();
  if (first == nullptr || first->resident || first->damaged) return ERROR_FILE_CORRUPT;
  // A unit shift of 0 means the stream is not compressed at all.
  if (first->compressionUnit == 0 || first->compressionUnit > kMaxUnitShift) return ERROR_COMPRESSED_FILE_NOT_SUPPORTED;
  if (geometry_.clusterSize == 0 || geometry_.device == nullptr) return ERROR_INVALID_PARAMETER;
  RunMap runs;
  ResultCode code = RunMap::Decode(stream, geometry_.clusterCount, runs);
  const std::uint64_t realSize = first->realSize;
  // Clamped so that an initialized size above the real size cannot make the loop read or keep
  // bytes past the end.
  const std::uint64_t initializedSize = std::min(first->initializedSize, realSize);
  if (code == ERROR_SUCCESS) code = CheckCoverage(runs, realSize);
  if (code != ERROR_SUCCESS) return code;

  // A shift of 4 gives 16 clusters, which is 64 KiB per unit at 4096-byte clusters.
  const std::uint64_t unitClusters = std::uint64_t{1} << first->compressionUnit;
  const std::uint64_t unitBytes = unitClusters * geometry_.clusterSize;
  try {
    packed_.resize(unitBytes);
    unit_.resize(unitBytes);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  CompressionUnitMap units(runs, unitClusters);
  // SIZE_MAX matches no run index, so the first mapped unit always pauses.
  std::size_t lastRun = SIZE_MAX;
  for (std::uint64_t index = 0, position = 0; position < realSize; ++index) {
    // With realSize 100000 and 65536-byte units, unit 0 takes 65536 bytes and unit 1 takes 34464.
    const std::uint64_t take = std::min(unitBytes, realSize - position);
    CompressionUnit unit;
    // Past the initialized size nothing was written: the clusters are not read.
    if (position < initializedSize) {
      code = units.Map(index, unit);
      if (code == ERROR_SUCCESS && units.RunIndex() != lastRun) {
        lastRun = units.RunIndex();
        Pause();
      }
      if (code == ERROR_SUCCESS) code = DecodeUnit(unit);
      if (code != ERROR_SUCCESS) return code;
      // Only the lost bytes below the initialized size count, since the bytes past it are zeroed
      // below anyway.
      summary_ += UnreadableBelow(unreadable_, std::min(take, initializedSize - position));
    } else {
      // Zeroes the whole buffer, because it still holds the previous unit.
      std::fill(unit_.begin(), unit_.end(), std::byte{0});
    }
    if (position + take > initializedSize) {
      // With position 65536, initializedSize 70000 and take 34464, keep is 4464, and bytes 4464 to
      // 34464 become zeros.
      const std::uint64_t keep = initializedSize > position ? initializedSize - position : 0;
      std::fill(unit_.begin() + static_cast<std::ptrdiff_t>(keep), unit_.begin() + static_cast<std::ptrdiff_t>(take),
                std::byte{0});
    }
    // Only take bytes go out, so the last chunk stops at the real size.
    code = sink(ByteSpan(unit_).first(static_cast<std::size_t>(take)));
    if (code != ERROR_SUCCESS) return code;
    position += take;
  }
  return ERROR_SUCCESS;
}

}  // namespace velmora

#include "devices/lost_volume_search.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "ntfs/boot_sector_candidate.h"
#include "devices/disk_sector.h"
#include "ntfs/volume_check.h"
#include "devices/partition_scan.h"
#include "devices/quick_search_plan.h"
#include "platform/resilient_read.h"

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

// A deep search reads the disk in chunks of this size at most, so that it
// runs at the device's streaming speed, and of the smallest size on a slow
// or failing disk, so that it still stops promptly when asked. It starts
// small and grows while the chunks come fast.
constexpr std::size_t kLargestChunk = 8U << 20;
constexpr std::size_t kSmallestChunk = 256U << 10;
constexpr std::size_t kFirstChunk = 1U << 20;
constexpr auto kChunkTimeTarget = std::chrono::milliseconds(250);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
// How many of its small reads a quick search announces ahead (ReadSoon).
constexpr std::uint64_t kQuickReadsAhead = 256;
// An unreadable stretch is narrowed down to pieces of this size.
constexpr std::uint64_t kDeepPieceBytes = 4096;

// The next chunk size: one that would have taken about kChunkTimeTarget, at
// most twice the last one, in whole sectors.
std::size_t AdaptChunk(std::size_t chunk, Clock::duration took) {
  const auto tookNs = std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count(), 1);
  const auto targetNs = std::chrono::duration_cast<std::chrono::nanoseconds>(kChunkTimeTarget).count();
  const long double fitting = static_cast<long double>(chunk) * static_cast<long double>(targetNs) /
                              static_cast<long double>(tookNs);
  const auto next = static_cast<std::size_t>(std::min<long double>(fitting, 2.0L * static_cast<long double>(chunk)));
  return std::clamp(next - next % kDiskSectorSize, kSmallestChunk, kLargestChunk);
}

// A volume found so far, with the boot sector it was found by.
struct KnownVolume {
  FoundVolume volume;
  BootSectorCandidate boot;
  std::uint64_t volumeOffset = 0;
};

class LostVolumeSearch {
 public:
  LostVolumeSearch(RawDevice& disk, const LostVolumeSearchOptions& options);
  LostVolumeSearchResult Run();

 private:
  void SearchDeep();
  void SearchQuick();
  std::vector<std::uint64_t> PartitionPlaces() const;
  bool AbortRequested();
  // Fills `bytes` from `offset`, passing over what cannot be read; false
  // (and the search cut short) when the device has gone.
  bool Read(std::uint64_t offset, MutableByteSpan bytes, std::uint64_t pieceBytes);
  void NoteUnreadable(const UnreadablePiece& piece);
  void ExamineSectors(std::uint64_t firstSector, ByteSpan bytes);
  void ConsiderBootSector(std::uint64_t sector, const BootSectorCandidate& candidate);
  // Marks a known volume whose backup boot sector this is; false if none.
  bool MarkKnownBackup(std::uint64_t offset, const BootSectorCandidate& candidate);
  // The volume at `volumeOffset` if it checks out, or the known one there.
  // True when the place holds the volume this boot sector describes.
  bool TryVolumeAt(std::uint64_t volumeOffset, std::uint64_t backupOffset, const BootSectorCandidate& candidate,
                   bool asBackup);
  void ReportProgress(std::uint64_t bytesDone, bool force);

  RawDevice& disk_;
  const LostVolumeSearchOptions& options_;
  std::uint64_t diskBytes_;
  std::map<std::uint64_t, DRIVEPACKET> partitions_;  // by start sector
  std::map<std::uint64_t, KnownVolume> known_;       // by start sector
  LostVolumeSearchResult result_;
  std::uint64_t unreadableEnd_ = 0;
  Clock::time_point lastProgress_{};
};

LostVolumeSearch::LostVolumeSearch(RawDevice& disk, const LostVolumeSearchOptions& options)
    : disk_(disk), options_(options), diskBytes_(disk.Size() / kDiskSectorSize * kDiskSectorSize) {
  PartitionScan scan = ScanPartitions(disk);
  const auto& partitions = options.partitions ? *options.partitions : scan.items;
  for (const DRIVEPACKET& partition : partitions) partitions_.emplace(partition.StartSector, partition);
  // A volume in a partition of another type (hidden NTFS, a recovery
  // partition) is in a partition table too.
  for (const DRIVEPACKET& partition : scan.unlisted) partitions_.emplace(partition.StartSector, partition);
}

LostVolumeSearchResult LostVolumeSearch::Run() {
  if (options_.depth == SearchDepth::kDeep) {
    SearchDeep();
  } else {
    SearchQuick();
  }
  if (!result_.cutShort) result_.bytesSearched = diskBytes_;
  ReportProgress(result_.bytesSearched, true);
  for (auto& [start, known] : known_) result_.volumes.push_back(std::move(known.volume));
  return std::move(result_);
}

bool LostVolumeSearch::AbortRequested() {
  if (options_.abortRequested == nullptr || !options_.abortRequested->load(std::memory_order_relaxed)) return false;
  result_.cutShort = true;
  return true;
}

void LostVolumeSearch::SearchDeep() {
  std::vector<std::byte> buffer(kLargestChunk);
  std::size_t chunk = kFirstChunk;
  for (std::uint64_t offset = 0; offset < diskBytes_;) {
    if (AbortRequested()) return;
    const auto started = Clock::now();
    const std::uint64_t unreadableBefore = result_.unreadableBytes;
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, diskBytes_ - offset));
    const MutableByteSpan bytes(buffer.data(), length);
    // The next chunk comes in while this one is examined.
    disk_.ReadSoon(offset + length, std::min<std::uint64_t>(chunk, diskBytes_ - offset - length));
    if (!Read(offset, bytes, kDeepPieceBytes)) return;
    ExamineSectors(offset / kDiskSectorSize, bytes);
    offset += length;
    result_.bytesSearched = offset;
    ReportProgress(offset, false);
    // Where one sector failed, more tend to: go on in small steps there.
    const bool failing = result_.unreadableBytes != unreadableBefore;
    chunk = failing ? kSmallestChunk : AdaptChunk(chunk, Clock::now() - started);
  }
}

// Where the tables put partitions: their first and last sectors, whatever
// the alignment. The disk's last sectors too, for a volume that fills it.
std::vector<std::uint64_t> LostVolumeSearch::PartitionPlaces() const {
  std::vector<std::uint64_t> places;
  for (const auto& [start, partition] : partitions_) {
    places.push_back(start);
    if (partition.SectorCount != 0) places.push_back(start + partition.SectorCount - 1);
  }
  const std::uint64_t sectors = diskBytes_ / kDiskSectorSize;
  for (std::uint64_t back = 1; back <= QuickSearchPlan::kLargeSectorSpan && back <= sectors; ++back) {
    places.push_back(sectors - back);
  }
  return places;
}

void LostVolumeSearch::SearchQuick() {
  const std::vector<std::uint64_t> places = PartitionPlaces();
  QuickSearchPlan plan(diskBytes_ / kDiskSectorSize, places);
  // The same places, announced to the device some reads ahead, so that it
  // can fetch many small pieces at once instead of one after the other.
  QuickSearchPlan ahead(diskBytes_ / kDiskSectorSize, places);
  std::uint64_t announced = 0;
  std::uint64_t read = 0;
  std::vector<std::byte> buffer;
  while (const auto range = plan.Next()) {
    for (; announced < read + kQuickReadsAhead; ++announced) {
      const auto next = ahead.Next();
      if (!next) break;
      disk_.ReadSoon(next->first * kDiskSectorSize, next->count * kDiskSectorSize);
    }
    ++read;
    if (AbortRequested()) return;
    buffer.resize(range->count * kDiskSectorSize);
    if (!Read(range->first * kDiskSectorSize, buffer, kDiskSectorSize)) return;
    ExamineSectors(range->first, buffer);
    result_.bytesSearched = range->End() * kDiskSectorSize;
    ReportProgress(result_.bytesSearched, false);
  }
}

bool LostVolumeSearch::Read(std::uint64_t offset, MutableByteSpan bytes, std::uint64_t pieceBytes) {
  const ResultCode code =
      ReadResilient(disk_, offset, bytes, pieceBytes, [this](const UnreadablePiece& piece) { NoteUnreadable(piece); });
  if (code == ERROR_SUCCESS) return true;
  result_.code = code;
  result_.cutShort = true;
  return false;
}

void LostVolumeSearch::NoteUnreadable(const UnreadablePiece& piece) {
  // Pieces that follow each other make one area.
  if (result_.unreadableAreas == 0 || piece.offset != unreadableEnd_) ++result_.unreadableAreas;
  result_.unreadableBytes += piece.length;
  unreadableEnd_ = piece.offset + piece.length;
}

void LostVolumeSearch::ExamineSectors(std::uint64_t firstSector, ByteSpan bytes) {
  for (std::size_t at = 0; at + kDiskSectorSize <= bytes.size(); at += kDiskSectorSize) {
    const ByteSpan sector = bytes.subspan(at, kDiskSectorSize);
    if (!HasNtfsBootMarks(sector)) continue;
    if (const auto candidate = ReadBootSectorCandidate(sector)) {
      ConsiderBootSector(firstSector + at / kDiskSectorSize, *candidate);
    }
  }
}

// A boot sector met at `sector` is a volume's first sector or its last (the
// backup). As a backup it lies where the total-sectors field says, as
// mkntfs and Windows place it, or one sector earlier, as a volume whose
// count takes in its backup has it.
void LostVolumeSearch::ConsiderBootSector(std::uint64_t sector, const BootSectorCandidate& candidate) {
  const std::uint64_t offset = sector * kDiskSectorSize;
  if (MarkKnownBackup(offset, candidate)) return;
  if (TryVolumeAt(offset, offset + candidate.CountedBytes(), candidate, false)) return;
  const std::uint64_t counted = candidate.CountedBytes();
  for (const std::uint64_t distance : {counted, counted - candidate.boot.bytesPerSector}) {
    if (distance == 0 || distance > offset || (offset - distance) % kDiskSectorSize != 0) continue;
    if (TryVolumeAt(offset - distance, offset, candidate, true)) return;
  }
}

bool LostVolumeSearch::MarkKnownBackup(std::uint64_t offset, const BootSectorCandidate& candidate) {
  for (auto& [start, known] : known_) {
    const std::uint64_t end = known.volumeOffset + known.boot.CountedBytes();
    if ((offset == end || offset + known.boot.boot.bytesPerSector == end) && known.boot.SameVolumeAs(candidate)) {
      known.volume.foundByBackup = true;
      return true;
    }
  }
  return false;
}

bool LostVolumeSearch::TryVolumeAt(std::uint64_t volumeOffset, std::uint64_t backupOffset,
                                   const BootSectorCandidate& candidate, bool asBackup) {
  const std::uint64_t start = volumeOffset / kDiskSectorSize;
  if (const auto known = known_.find(start); known != known_.end()) {
    if (!known->second.boot.SameVolumeAs(candidate)) return false;
    (asBackup ? known->second.volume.foundByBackup : known->second.volume.foundByBootSector) = true;
    return true;
  }
  FoundVolume volume;
  if (CheckNtfsVolume(disk_, volumeOffset, candidate.boot, volume.label) != ERROR_SUCCESS) return false;
  volume.StartSector = start;
  volume.SectorCount = (backupOffset + candidate.boot.bytesPerSector - volumeOffset) / kDiskSectorSize;
  volume.foundByBootSector = !asBackup;
  volume.foundByBackup = asBackup;
  if (const auto partition = partitions_.find(start); partition != partitions_.end()) {
    volume.tableDriveNumber = partition->second.DriveNumber;
    volume.Title = partition->second.Title;
  } else {
    volume.Title = LostVolumeTitle(start);
  }
  const auto& added = known_.emplace(start, KnownVolume{volume, candidate, volumeOffset}).first->second;
  if (options_.onFound) options_.onFound(added.volume);
  return true;
}

void LostVolumeSearch::ReportProgress(std::uint64_t bytesDone, bool force) {
  if (!options_.onProgress) return;
  const auto now = Clock::now();
  if (!force && now - lastProgress_ < kProgressInterval) return;
  lastProgress_ = now;
  options_.onProgress(LostVolumeSearchProgress{bytesDone, diskBytes_, known_.size()});
}

}  // namespace

unsigned LostVolumeSearchProgress::Percent() const {
  if (bytesTotal == 0 || bytesDone >= bytesTotal) return 100;
  return static_cast<unsigned>(static_cast<long double>(bytesDone) * 100 / static_cast<long double>(bytesTotal));
}

LostVolumeSearchResult SearchLostVolumes(RawDevice& disk, const LostVolumeSearchOptions& options) {
  return LostVolumeSearch(disk, options).Run();
}

}  // namespace velmora

#include "search/deep_scan.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "ntfs/cluster_bitmap.h"
#include "search/recoverability.h"
#include "ntfs/layout.h"
#include "ntfs/record_finder.h"
#include "ntfs/record_header.h"
#include "platform/resilient_read.h"
#include "search/attribute_text.h"

namespace velmora {

namespace {

constexpr std::uint64_t kRootEntry = 5;
// Deeper than any real tree: a chain this long loops.
constexpr int kMaxFolderDepth = 512;
// What a failed read costs at most.
constexpr std::uint64_t kUnreadablePiece = 4096;

std::uint64_t CeilDiv(std::uint64_t value, std::uint64_t by) { return value / by + (value % by != 0 ? 1 : 0); }

std::string Join(const std::string& base, const std::string& name) { return base.empty() ? name : base + "/" + name; }

bool IsFolder(const ENTRYINFO& info) {
  return (info.RecordFlags & ntfs_layout::record::kFlagDirectory) != 0 ||
         (info.Attributes & ntfs_layout::file_attribute::kDirectoryIndex) != 0;
}

// A folder record found, as its files' parent references name it.
struct FoundFolder {
  std::uint16_t sequence = 0;
  bool deleted = false;
  std::string name;
  std::uint64_t parentReference = 0;
};

// A file record found, waiting for its folder path.
struct FoundFile {
  FoundRow row;
  std::uint64_t parentReference = 0;
};

// Sorts the records found into files and folders and makes the rows.
class FoundRecords {
 public:
  FoundRecords(CNTFSDrive& drive, DeepScanOutcome& outcome) : drive_(drive), outcome_(outcome) {}

  void Take(std::uint64_t offset, ByteSpan record);
  std::size_t FileCount() const { return files_.size(); }
  // Appends the files' rows to `rows`, numbered from `firstNumber`.
  void AddRows(RowStore& rows, std::uint64_t firstNumber, const ClusterBitmap* bitmap,
               const DeepScanCallbacks& callbacks);

 private:
  // Whether the MFT holds this very record, or it was found before.
  bool IsCopy(std::optional<std::uint32_t> number, const ENTRYINFO& info);
  std::string PathOf(std::uint64_t reference, int depth);
  const FoundFolder* FolderFor(std::uint64_t reference) const;

  CNTFSDrive& drive_;
  DeepScanOutcome& outcome_;
  std::vector<FoundFile> files_;
  std::unordered_multimap<std::uint64_t, FoundFolder> folders_;
  std::unordered_set<std::string> seen_;
  std::unordered_map<std::uint64_t, std::string> paths_;
  std::unordered_map<std::string, std::uint32_t> folderIds_;
};

bool FoundRecords::IsCopy(std::optional<std::uint32_t> number, const ENTRYINFO& info) {
  std::string key = std::to_string(number.value_or(UINT32_MAX));
  key.append(1, ':').append(std::to_string(info.SequenceNumber)).append(1, ':').append(info.FileName);
  if (!seen_.insert(std::move(key)).second) return true;
  if (!number || *number >= drive_.EntryCount()) return false;
  ENTRYINFO current;
  return drive_.GetEntryInfo(*number, current) == ERROR_SUCCESS && current.SequenceNumber == info.SequenceNumber &&
         current.FileName == info.FileName;
}

void FoundRecords::Take(std::uint64_t offset, ByteSpan record) {
  ++outcome_.recordsFound;
  ENTRYINFO info;
  if (drive_.DescribeRecord(record, info) != ERROR_SUCCESS) return;
  const std::optional<std::uint32_t> number = RecordNumberOf(record);
  // Extension records hold another record's attributes; the first entries
  // are the file system's own files.
  if (info.BaseReference != 0 || info.FileName.empty() || (number && *number < FirstScannedEntry)) return;
  const bool folder = IsFolder(info);
  if (!folder && IsLeftOutOfList(info)) return;
  if (IsCopy(number, info)) {
    ++outcome_.copiesPassedOver;
    return;
  }
  if (folder) {
    if (number) folders_.emplace(*number, FoundFolder{info.SequenceNumber, info.Deleted != 0, info.FileName, info.ParentReference});
    return;
  }
  FoundFile file;
  file.row.fileName = std::move(info.FileName);
  file.row.creationTime = info.CreationTime;
  file.row.mftChangeTime = info.MftChangeTime;
  file.row.clusters = info.Clusters;
  file.row.size = info.DataSize;
  file.row.attributes = info.Attributes;
  file.row.address = RowAddress::FoundRecord(offset);
  file.parentReference = info.ParentReference;
  files_.push_back(std::move(file));
}

const FoundFolder* FoundRecords::FolderFor(std::uint64_t reference) const {
  const auto sequence = static_cast<std::uint16_t>(reference >> ntfs_layout::kSequenceShift);
  const auto [begin, end] = folders_.equal_range(reference & ntfs_layout::kEntryNumberMask);
  for (auto it = begin; it != end; ++it) {
    const FoundFolder& folder = it->second;
    // Freeing a record moves its sequence number on by one (skipping zero).
    const auto next = static_cast<std::uint16_t>(sequence == 0xFFFF ? 1 : sequence + 1);
    if (sequence == 0 || folder.sequence == sequence || (folder.deleted && folder.sequence == next)) return &folder;
  }
  return nullptr;
}

std::string FoundRecords::PathOf(std::uint64_t reference, int depth) {
  if ((reference & ntfs_layout::kEntryNumberMask) == kRootEntry) return {};
  if (const auto known = paths_.find(reference); known != paths_.end()) return known->second;
  const FoundFolder* folder = depth < kMaxFolderDepth ? FolderFor(reference) : nullptr;
  std::string path = folder == nullptr ? std::string(1, '?') : Join(PathOf(folder->parentReference, depth + 1), folder->name);
  paths_.emplace(reference, path);
  return path;
}

void FoundRecords::AddRows(RowStore& rows, std::uint64_t firstNumber, const ClusterBitmap* bitmap,
                           const DeepScanCallbacks& callbacks) {
  rows.Reserve(rows.Size() + files_.size());
  for (FoundFile& file : files_) {
    if (bitmap != nullptr) file.row.recoverability = MeasureRowRecoverability(drive_, file.row.address, *bitmap);
    std::string path = PathOf(file.parentReference, 0);
    if (!path.empty()) {
      const auto [at, added] = folderIds_.try_emplace(path, 0);
      if (added) at->second = rows.AddFolder(path);
      file.row.folderId = at->second;
    }
    file.row.entryNumber = firstNumber++;
    rows.Add(std::move(file.row));
    ++outcome_.rowsAdded;
    if (callbacks.onRow) callbacks.onRow(rows.Size() - 1);
  }
  files_.clear();
}

}  // namespace

ClusterArea WholeVolume(const CNTFSDrive& drive) {
  return [count = drive.ClusterCount()](const ClusterVisitor& visit) { visit({0, count}); };
}

ClusterArea FreeClusters(const ClusterBitmap& bitmap) {
  return [&bitmap](const ClusterVisitor& visit) {
    bitmap.ForEachFreeRange([&visit](std::uint64_t first, std::uint64_t count) { return visit({first, count}); });
  };
}

ClusterArea DeepScanArea(const CNTFSDrive& drive, ClusterArea unused) {
  const MftPlacement& mft = drive.MftLocation();
  const std::uint64_t clusterSize = std::max<std::uint64_t>(1, drive.ClusterSize());
  const std::uint64_t inUseVcns = CeilDiv(std::min(mft.initializedSize, mft.realSize), clusterSize);
  const std::vector<ClusterRange> tail = StoredClusters(mft.runs.Runs(), inUseVcns, UINT64_MAX);
  std::vector<ClusterRange> skipped = StoredClusters(mft.runs.Runs(), 0, UINT64_MAX);
  skipped.push_back({drive.ClusterCount(), UINT64_MAX - drive.ClusterCount()});
  skipped = JoinRanges(std::move(skipped));
  const std::vector<ClusterRange> extra = SubtractRanges(tail, {{drive.ClusterCount(), UINT64_MAX - drive.ClusterCount()}});
  return [unused = std::move(unused), skipped, extra](const ClusterVisitor& visit) {
    bool going = true;
    unused([&](const ClusterRange& range) {
      for (const ClusterRange& part : SubtractRanges({range}, skipped)) {
        if (!(going = visit(part))) break;
      }
      return going;
    });
    for (std::size_t i = 0; going && i < extra.size(); ++i) going = visit(extra[i]);
  };
}

bool DeepScan::ReadRange(const ClusterRange& range, std::vector<std::byte>& buffer, RecordFinder& finder,
                         const RecordFinder::FoundSink& sink, const DeepScanCallbacks& callbacks,
                         DeepScanOutcome& outcome, const std::function<std::uint64_t()>& filesFound) {
  const std::uint64_t clusterSize = drive_.ClusterSize();
  std::uint64_t offset = range.first * clusterSize;
  const std::uint64_t end = range.End() * clusterSize;
  while (offset < end) {
    if (callbacks.abortRequested != nullptr && callbacks.abortRequested->load()) {
      outcome.aborted = true;
      return false;
    }
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - offset));
    const std::span<std::byte> chunk(buffer.data(), length);
    const ResultCode code =
        ReadResilient(*drive_.Device(), drive_.VolumeOffset() + offset, chunk, kUnreadablePiece,
                      [&outcome](const UnreadablePiece& piece) { outcome.unreadableBytes += piece.length; });
    if (code != ERROR_SUCCESS) {
      outcome.code = code;
      outcome.deviceGone = true;
      return false;
    }
    // The next chunk is on its way while this one is looked through.
    if (offset + length < end) {
      drive_.Device()->ReadSoon(drive_.VolumeOffset() + offset + length,
                                std::min<std::uint64_t>(buffer.size(), end - offset - length));
    }
    finder.Scan(offset, chunk, sink);
    offset += length;
    outcome.bytesDone += length;
    if (callbacks.onBytesDone) callbacks.onBytesDone(outcome.bytesDone, outcome.bytesTotal, filesFound());
  }
  return true;
}

DeepScanOutcome DeepScan::Run(const ClusterArea& area, const DeepScanCallbacks& callbacks) {
  DeepScanOutcome outcome;
  const std::uint64_t clusterSize = drive_.ClusterSize();
  const std::uint32_t recordSize = drive_.RecordSize();
  if (!drive_.IsMounted() || drive_.Device() == nullptr || clusterSize == 0 || recordSize == 0) {
    outcome.code = ERROR_INVALID_ACCESS;
    return outcome;
  }
  area([&outcome, clusterSize](const ClusterRange& range) {
    outcome.bytesTotal += range.count * clusterSize;
    return true;
  });
  FoundRecords found(drive_, outcome);
  RecordFinder finder(recordSize, static_cast<std::uint32_t>(std::min<std::uint64_t>(recordSize, clusterSize)));
  const RecordFinder::FoundSink sink = [&found](std::uint64_t offset, ByteSpan record) { found.Take(offset, record); };
  std::vector<std::byte> buffer(static_cast<std::size_t>(std::max<std::uint64_t>(kChunkBytes / clusterSize, 1) * clusterSize));
  area([&](const ClusterRange& range) {
    return ReadRange(range, buffer, finder, sink, callbacks, outcome, [&found] { return found.FileCount(); });
  });
  found.AddRows(rows_, std::max<std::uint64_t>(drive_.EntryCount(), FirstScannedEntry), bitmap_, callbacks);
  return outcome;
}

}  // namespace velmora

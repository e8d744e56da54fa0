/*
 * Finds MFT records in the chunks of the free-space pass and turns the plain files among them into
 * rows. DeepScan passes each chunk to the RecordFinder held in Search, whose sink hands each
 * record to FoundRecords::Take. Take drops unwanted and copied records, keeps folders by record
 * number and keeps files with their parent reference. Finish calls AddRows, which resolves paths
 * through the folders found, measures recoverability when a bitmap was given, and appends the
 * rows.
 */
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
#include "search/attribute_text.h"

namespace velmora {

namespace {

constexpr std::uint64_t kRootEntry = 5;
// Deeper than any real tree: a chain this long loops.
constexpr int kMaxFolderDepth = 512;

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
  void AddRows(RowStore& rows, std::uint64_t firstNumber, const ClusterBitmap* bitmap);

 private:
  // Whether the MFT holds this very record, or it was found before.
  bool IsCopy(std::optional<std::uint32_t> number, const ENTRYINFO& info);
  std::string PathOf(std::uint64_t reference, int depth);
  const FoundFolder* FolderFor(std::uint64_t reference) const;

  CNTFSDrive& drive_;
  DeepScanOutcome& outcome_;
  std::vector<FoundFile> files_;
  // Keyed by record number. A multimap keeps every folder found with the same number, and
  // FolderFor picks among them by sequence number.
  std::unordered_multimap<std::uint64_t, FoundFolder> folders_;
  // Keys of the records kept so far, made of record number, sequence number and name.
  std::unordered_set<std::string> seen_;
  std::unordered_map<std::uint64_t, std::string> paths_;
  std::unordered_map<std::string, std::uint32_t> folderIds_;
};

bool FoundRecords::IsCopy(std::optional<std::uint32_t> number, const ENTRYINFO& info) {
  // A record with no number of its own is keyed as UINT32_MAX, so two such records differ only by
  // sequence number and name.
  std::string key = std::to_string(number.value_or(UINT32_MAX));
  key.append(1, ':').append(std::to_string(info.SequenceNumber)).append(1, ':').append(info.FileName);
  if (!seen_.insert(std::move(key)).second) return true;
  // Only a number inside the MFT can name an entry to compare with. A found record that matches
  // that entry's sequence number and name is the MFT's own record.
  if (!number || *number >= drive_.EntryCount()) return false;
  ENTRYINFO current;
  return drive_.GetEntryInfo(*number, current) == ERROR_SUCCESS && current.SequenceNumber == info.SequenceNumber &&
         current.FileName == info.FileName;
}

void FoundRecords::Take(std::uint64_t offset, ByteSpan record) {
  ++outcome_.recordsFound;
  ENTRYINFO info;
  // recordsFound is counted before this check, so it includes records that cannot be described.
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
    // A folder record without a number cannot match a parent reference, so it is not kept.
    if (number) folders_.emplace(*number, FoundFolder{info.SequenceNumber, info.Deleted != 0, info.FileName, info.ParentReference});
    return;
  }
  FoundFile file;
  file.row.fileName = std::move(info.FileName);
  file.row.creationTime = info.CreationTime;
  file.row.mftChangeTime = info.MftChangeTime;
  file.row.modificationTime = info.ModificationTime;
  file.row.accessTime = info.AccessTime;
  file.row.clusters = info.Clusters;
  file.row.size = info.DataSize;
  file.row.attributes = info.Attributes;
  file.row.address = RowAddress::FoundRecord(offset);
  file.row.foundRecordNumber = number.value_or(kNoRecordNumber);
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
    // A reference with sequence 0 accepts any folder at that number. Otherwise the folder must
    // carry the same sequence, or be deleted and carry the next one, as with 7 against a deleted
    // folder at 8. The first match in the multimap's range wins.
    if (sequence == 0 || folder.sequence == sequence || (folder.deleted && folder.sequence == next)) return &folder;
  }
  return nullptr;
}

std::string FoundRecords::PathOf(std::uint64_t reference, int depth) {
  if ((reference & ntfs_layout::kEntryNumberMask) == kRootEntry) return {};
  if (const auto known = paths_.find(reference); known != paths_.end()) return known->second;
  const FoundFolder* folder = depth < kMaxFolderDepth ? FolderFor(reference) : nullptr;
  // A folder that was not found, or a chain deeper than kMaxFolderDepth, gives "?" as the path's
  // top, so a loop among found folders ends there.
  std::string path = folder == nullptr ? std::string(1, '?') : Join(PathOf(folder->parentReference, depth + 1), folder->name);
  paths_.emplace(reference, path);
  return path;
}

void FoundRecords::AddRows(RowStore& rows, std::uint64_t firstNumber, const ClusterBitmap* bitmap) {
  rows.Reserve(rows.Size() + files_.size());
  for (FoundFile& file : files_) {
    // Only with a bitmap from MeasureAgainst; otherwise recoverability keeps its default.
    if (bitmap != nullptr) file.row.recoverability = MeasureRowRecoverability(drive_, file.row.address, *bitmap);
    std::string path = PathOf(file.parentReference, 0);
    // An empty path is the root, which keeps folderId 0.
    if (!path.empty()) {
      const auto [at, added] = folderIds_.try_emplace(path, 0);
      if (added) at->second = rows.AddFolder(path);
      file.row.folderId = at->second;
    }
    // Numbers run consecutively from firstNumber_, which starts past the MFT's last entry.
    file.row.entryNumber = firstNumber++;
    rows.Add(std::move(file.row));
    ++outcome_.rowsAdded;
  }
  // files_ is emptied, so a second call adds no rows.
  files_.clear();
}

}  // namespace

// The record search of one deep listing: its finder, which keeps what a
// chunk's end cut off, and the records found.
struct DeepScan::Search {
  Search(CNTFSDrive& drive, DeepScanOutcome& outcome)
      : found(drive, outcome),
        finder(drive.RecordSize(), std::min(drive.RecordSize(), drive.ClusterSize())),
        sink([this](std::uint64_t offset, ByteSpan record) { found.Take(offset, record); }) {}

  FoundRecords found;
  RecordFinder finder;
  RecordFinder::FoundSink sink;
};

DeepScan::DeepScan(CNTFSDrive& drive, RowStore& rows)
    : rows_(rows), firstNumber_(std::max<std::uint64_t>(drive.EntryCount(), FirstScannedEntry)) {
  // Without a mounted volume's sizes there is no record to find.
  if (drive.IsMounted() && drive.RecordSize() != 0 && drive.ClusterSize() != 0) {
    search_ = std::make_unique<Search>(drive, outcome_);
  }
}

DeepScan::~DeepScan() = default;

void DeepScan::Take(std::uint64_t offset, ByteSpan chunk) {
  // Without a Search, as on an unmounted drive, chunks are ignored and Finish adds nothing.
  if (search_) search_->finder.Scan(offset, chunk, search_->sink);
}

std::uint64_t DeepScan::FilesFound() const { return search_ ? search_->found.FileCount() : 0; }

DeepScanOutcome DeepScan::Finish() {
  if (search_) search_->found.AddRows(rows_, firstNumber_, bitmap_);
  return outcome_;
}

}  // namespace velmora

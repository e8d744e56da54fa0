#include "search/volume_scan.h"

#include "search/attribute_text.h"
#include "search/folder_paths.h"

namespace velmora {

namespace {

FoundRow MakeRow(std::uint64_t entry, ENTRYINFO& info, FolderPathResolver& folders) {
  FoundRow row;
  row.fileName = std::move(info.FileName);
  row.entryNumber = entry;
  row.creationTime = info.CreationTime;
  row.mftChangeTime = info.MftChangeTime;
  row.clusters = info.Clusters;
  row.size = info.DataSize;
  row.attributes = info.Attributes;
  row.folderId = folders.FolderIdFor(info.ParentReference);
  return row;
}

}  // namespace

ScanOutcome VolumeScan::Run(const ScanCallbacks& callbacks) {
  ScanOutcome outcome;
  FolderPathResolver folders(drive_, rows_);
  // At most one row per entry: growing the store never has to move the rows.
  rows_.Reserve(rows_.Size() + static_cast<std::size_t>(drive_.EntryCount()));
  std::uint64_t nameTick = 0;
  ENTRYINFO info;
  for (std::uint64_t entry = FirstScannedEntry;; ++entry) {
    // Most entries are in use and only count: their header tells that much.
    // Deleted entries, and the one whose name is shown, need the whole record.
    bool inUse = false;
    ResultCode code = drive_.PeekEntry(entry, inUse);
    if (code == ERROR_SUCCESS && (!inUse || nameTick == 0)) code = drive_.GetEntryInfo(entry, info);
    if (code == ERROR_NO_MORE_FILES) break;
    if (code != ERROR_SUCCESS && code != ERROR_INVALID_PARAMETER) {
      outcome.code = code;
      break;
    }
    ++outcome.entriesExamined;
    if (code == ERROR_INVALID_PARAMETER) {
      ++outcome.skippedRecords;
    } else {
      if (++nameTick == 1 && callbacks.onProgressText) callbacks.onProgressText(info.FileName);
      if (nameTick >= kProgressNameInterval) nameTick = 0;
      if (!inUse) {
        if (!info.FileName.empty() && !DescribeAttributes(info.Attributes).dropped) {
          rows_.Add(MakeRow(entry, info, folders));
          if (callbacks.onRow) callbacks.onRow(rows_.Size() - 1);
          if (callbacks.onDeletedCount) callbacks.onDeletedCount(outcome.deletedCount);
        }
        ++outcome.deletedCount;
      }
    }
    if (callbacks.abortRequested != nullptr && callbacks.abortRequested->load()) {
      outcome.aborted = true;
      break;
    }
  }
  return outcome;
}

}  // namespace velmora

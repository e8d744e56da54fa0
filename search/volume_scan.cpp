#include "search/volume_scan.h"

#include "ntfs/layout.h"
#include "platform/resilient_read.h"
#include "search/attribute_text.h"
#include "search/deleted_claims.h"
#include "search/folder_paths.h"

namespace velmora {

namespace {

FoundRow MakeRow(std::uint64_t entry, ENTRYINFO& info, FolderPathResolver& folders) {
  FoundRow row = RowOfMftEntry(entry);
  row.fileName = std::move(info.FileName);
  row.creationTime = info.CreationTime;
  row.mftChangeTime = info.MftChangeTime;
  row.modificationTime = info.ModificationTime;
  row.accessTime = info.AccessTime;
  row.clusters = info.Clusters;
  row.size = info.DataSize;
  // The $FILE_NAME flags go stale; whether the data is compressed is the
  // $DATA attribute's and $STANDARD_INFORMATION's to say.
  row.attributes = info.Attributes & ~ntfs_layout::file_attribute::kCompressed;
  if ((info.DataFlags & ntfs_layout::attribute::kFlagCompressed) != 0 ||
      (info.StandardFlags & ntfs_layout::file_attribute::kCompressed) != 0) {
    row.attributes |= ntfs_layout::file_attribute::kCompressed;
  }
  row.folderId = folders.FolderIdFor(info.ParentReference);
  row.fromDamagedRecord = info.RecordReadInPart;
  return row;
}

}  // namespace

bool VolumeScan::PassOver(std::uint64_t entry, ResultCode code, bool abortRequested, ScanOutcome& outcome) const {
  if (code == ERROR_OPERATION_ABORTED && abortRequested) {
    outcome.aborted = true;
    return false;
  }
  if (code == ERROR_HANDLE_EOF) {
    outcome.cutAtRecord = entry;
    return false;
  }
  if (IsDeviceGone(code)) {
    outcome.code = code;
    outcome.deviceGone = true;
    return false;
  }
  ++outcome.entriesExamined;
  if (code == ERROR_INVALID_PARAMETER) {
    const InvalidCause cause = drive_.EntryCause(entry);
    ++(cause == InvalidCause::kEmpty ? outcome.unusedRecords : outcome.damagedRecords);
    if (cause == InvalidCause::kWrongNumber) ++outcome.misnumberedRecords;
    ++outcome.skippedRecords;
  } else {
    outcome.unreadableRecords.push_back(entry);
  }
  return true;
}

ScanOutcome VolumeScan::Run(const ScanCallbacks& callbacks) {
  ScanOutcome outcome;
  ClusterBitmap ownBitmap;
  // A bitmap that cannot be read leaves it unloaded: the states are unknown.
  const ResultCode bitmapCode = measure_ && bitmap_ == nullptr ? ownBitmap.Load(drive_) : bitmapCode_;
  const ClusterBitmap& bitmap = bitmap_ != nullptr ? *bitmap_ : ownBitmap;
  if (measure_ && IsDeviceGone(bitmapCode)) {
    outcome.code = bitmapCode;
    outcome.deviceGone = true;
    if (callbacks.onRecordsDone) callbacks.onRecordsDone(0, outcome.totalRecords);
    return outcome;
  }
  outcome.totalRecords = drive_.EntryCount();
  FolderPathResolver folders(drive_, rows_);
  // At most one row per entry: growing the store never has to move the rows.
  rows_.Reserve(rows_.Size() + static_cast<std::size_t>(outcome.totalRecords));
  std::uint64_t nameTick = 0;
  ENTRYINFO info;
  // The reads of the MFT look at Abort too, for as long as this walk runs.
  drive_.SetMftReadAbort(callbacks.abortRequested);
  struct StopReset {
    CNTFSDrive& drive;
    ~StopReset() { drive.SetMftReadAbort(nullptr); }
  } stopReset{drive_};
  const auto aborted = [&] { return callbacks.abortRequested != nullptr && callbacks.abortRequested->load(); };
  DeletedClaims claims;
  StreamPlacement placement;
  std::uint64_t entry = FirstScannedEntry;
  for (;; ++entry) {
    if (callbacks.onRecordsDone && entry % kProgressRecordInterval == 0) {
      callbacks.onRecordsDone(entry, outcome.totalRecords);
    }
    // Most entries are in use and only count: their header tells that much.
    // Deleted entries, and the one whose name is shown, need the whole record.
    bool inUse = false;
    ResultCode code = drive_.PeekEntry(entry, inUse);
    if (code == ERROR_SUCCESS && (!inUse || nameTick == 0)) code = drive_.GetEntryInfo(entry, info);
    if (code == ERROR_NO_MORE_FILES) break;
    if (code != ERROR_SUCCESS) {
      if (!PassOver(entry, code, aborted(), outcome)) break;
    } else {
      ++outcome.entriesExamined;
      if (++nameTick == 1 && callbacks.onProgressText) callbacks.onProgressText(info.FileName);
      if (nameTick >= kProgressNameInterval) nameTick = 0;
      // An extension record holds attributes of another entry: no file of its own.
      if (!inUse && info.BaseReference == 0) {
        if (!info.FileName.empty() && !IsLeftOutOfList(info)) {
          FoundRow row = MakeRow(entry, info, folders);
          if (measure_ && bitmap.IsLoaded() && drive_.EntryDataPlacement(entry, placement) == ERROR_SUCCESS) {
            row.recoverability = velmora::MeasureRecoverability(placement, bitmap);
            claims.Add(rows_.Size(), info.LogSequenceNumber, placement);
          }
          rows_.Add(std::move(row));
          if (callbacks.onRow) callbacks.onRow(rows_.Size() - 1);
          if (callbacks.onDeletedCount) callbacks.onDeletedCount(outcome.deletedCount);
        }
        ++outcome.deletedCount;
      }
    }
    if (aborted()) {
      outcome.aborted = true;
      ++entry;
      break;
    }
  }
  if (measure_) claims.Settle(rows_, bitmap);
  if (callbacks.onRecordsDone) callbacks.onRecordsDone(std::min(entry, outcome.totalRecords), outcome.totalRecords);
  return outcome;
}

}  // namespace velmora

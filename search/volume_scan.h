#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ntfs/cluster_bitmap.h"
#include "ntfs/ntfs_drive.h"
#include "search/row_store.h"

namespace velmora {

// What a scan reports while it walks; every callback is optional.
struct ScanCallbacks {
  // A row was added to the store (its index there).
  std::function<void(std::size_t rowIndex)> onRow;
  // The text to show as progress: one entry's name in kProgressNameInterval.
  std::function<void(const std::string& text)> onProgressText;
  // A listed row: the number of deleted entries met before it.
  std::function<void(std::uint64_t deletedBefore)> onDeletedCount;
  // How far the walk has got: records of the MFT done (the first entries,
  // which the walk passes by, count as done) of all its records; every
  // kProgressRecordInterval entries and once at the end.
  std::function<void(std::uint64_t recordsDone, std::uint64_t recordsTotal)> onRecordsDone;
  // Tested once per entry, and between the reads of a failing stretch of
  // the MFT; when set, the walk stops after that entry or that read.
  const std::atomic<bool>* abortRequested = nullptr;
};

struct ScanOutcome {
  // ERROR_SUCCESS when the walk reached the end of the MFT (or of the
  // device, when it was cut short), or was aborted; otherwise the code of
  // the entry read that ended it.
  ResultCode code = ERROR_SUCCESS;
  bool aborted = false;
  // The device stopped answering (it has gone away): the walk ended there.
  bool deviceGone = false;
  std::uint64_t deletedCount = 0;    // deleted entries met, listed or not
  std::uint64_t unusedRecords = 0;   // never used: all zeros
  std::uint64_t damagedRecords = 0;  // no valid MFT record (not one, or torn)
  // Of the damaged ones, records that carry another entry's number: the
  // MFT's run list places them wrongly, so their files are not listed under
  // a number that is not theirs.
  std::uint64_t misnumberedRecords = 0;
  std::uint64_t skippedRecords = 0;  // both of the above
  // Records that could not be read, in entry order.
  std::vector<std::uint64_t> unreadableRecords;
  // Where the device ends before the MFT does: the first record past it.
  std::optional<std::uint64_t> cutAtRecord;
  std::uint64_t totalRecords = 0;  // records in the MFT
  std::uint64_t entriesExamined = 0;

  // Whether every record of the MFT was read and examined.
  bool Complete() const {
    return code == ERROR_SUCCESS && !aborted && unreadableRecords.empty() && !cutAtRecord && misnumberedRecords == 0;
  }
};

// The walk over a mounted volume from entry FirstScannedEntry on: every
// deleted, named entry that is neither a folder nor encrypted becomes a row
// of `rows`, in walk order, with its recoverability measured against the
// volume's cluster bitmap and against the other deleted rows (a cluster that
// several claim is the latest one's). Extension records (the attributes
// of another entry) never do. A record that is not a valid MFT record, or
// that cannot be read, is counted and passed over; the walk ends at the end
// of the MFT, at the end of a device cut short, or when the device is gone.
class VolumeScan {
 public:
  static constexpr std::uint64_t kProgressNameInterval = 201;
  static constexpr std::uint64_t kProgressRecordInterval = 1024;

  VolumeScan(CNTFSDrive& drive, RowStore& rows) : drive_(drive), rows_(rows) {}

  // The bitmap to measure the rows against (not owned), and the code its
  // Load gave. Without one, Run reads the volume's own. Where the bitmap
  // could not be read, every row's state is unknown; where the device had
  // gone meanwhile, the walk ends before it begins.
  void UseBitmap(const ClusterBitmap* bitmap, ResultCode loadCode = ERROR_SUCCESS) {
    bitmap_ = bitmap;
    bitmapCode_ = loadCode;
  }
  // Whether the rows are measured at all (on by default); off, every row's
  // state is unknown and the bitmap is not read.
  void MeasureRecoverability(bool measure) { measure_ = measure; }

  ScanOutcome Run(const ScanCallbacks& callbacks);

 private:
  // Counts an entry that gave no record: false when the walk ends there.
  bool PassOver(std::uint64_t entry, ResultCode code, bool abortRequested, ScanOutcome& outcome) const;

  CNTFSDrive& drive_;
  RowStore& rows_;
  const ClusterBitmap* bitmap_ = nullptr;
  ResultCode bitmapCode_ = ERROR_SUCCESS;
  bool measure_ = true;
};

}  // namespace velmora

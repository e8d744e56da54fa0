#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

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
  // Tested once per entry; when set, the walk stops after that entry.
  const std::atomic<bool>* abortRequested = nullptr;
};

struct ScanOutcome {
  // ERROR_SUCCESS when the walk reached the end of the MFT or was aborted;
  // otherwise the code of the entry read that ended it.
  ResultCode code = ERROR_SUCCESS;
  bool aborted = false;
  std::uint64_t deletedCount = 0;    // deleted entries met, listed or not
  std::uint64_t skippedRecords = 0;  // records that are no valid MFT record
  std::uint64_t entriesExamined = 0;
};

// The walk over a mounted volume from entry FirstScannedEntry on: every
// deleted, named entry that is neither a folder nor compressed nor encrypted
// becomes a row of `rows`, in walk order. A record that is not a valid MFT
// record is counted and passed over; only the end of the MFT ends the walk.
class VolumeScan {
 public:
  static constexpr std::uint64_t kProgressNameInterval = 201;

  VolumeScan(CNTFSDrive& drive, RowStore& rows) : drive_(drive), rows_(rows) {}

  ScanOutcome Run(const ScanCallbacks& callbacks);

 private:
  CNTFSDrive& drive_;
  RowStore& rows_;
};

}  // namespace velmora

#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "recovery/output_folder.h"
#include "recovery/recover_entry.h"
#include "search/found_row.h"
#include "search/row_reader.h"

namespace velmora {

// One row to recover; its name is the one its list shows.
struct RecoveryItem {
  RecoveryItem() = default;
  explicit RecoveryItem(FoundRow listed, std::string folder = {}) : row(std::move(listed)), listedFolder(std::move(folder)) {}
  // MFT entry `entry`, listed as `name`.
  RecoveryItem(std::uint64_t entry, std::string name);

  const std::string& Name() const { return row.fileName; }

  FoundRow row;
  // The folder path its list shows, for a file whose folders the MFT does
  // not hold.
  std::string listedFolder;
};

// One file that could not be recovered, and why.
struct RecoveryFailure {
  std::string name;    // empty when the failure is not one file's
  std::string reason;  // plain words

  // "name: reason", or the reason alone.
  std::string Text() const { return name.empty() ? reason : name + ": " + reason; }
};

// How a pass ended.
enum class RecoveryEnd {
  kAllDone,     // every item was tried
  kAborted,     // the abort flag was seen between two files
  kStopped,     // the front end asked to stop (its onDone gave false)
  kCancelled,   // the abort-now flag was seen while a file was written; that file was dropped
  kDeviceGone,  // the source disk stopped answering; the files after it were not tried
};

// What a recovery pass came to: the files written whole, written partial and
// failed, the first few failures in order, the files not attempted, and how
// the pass ended.
struct RecoveryTally {
  static constexpr std::size_t kKeptFailures = 3;

  std::size_t written = 0;
  std::size_t partial = 0;
  std::size_t failed = 0;
  // Items never begun, or dropped unfinished, because the pass ended early
  // (kCancelled, kDeviceGone).
  std::size_t notAttempted = 0;
  std::vector<RecoveryFailure> firstFailures;
  RecoveryEnd end = RecoveryEnd::kAllDone;

  void NoteWritten() { ++written; }
  void NotePartial() { ++partial; }
  void NoteFailure(std::string name, std::string reason);
};

// What a pass reports as it goes; every callback is optional.
struct RecoveryCallbacks {
  // Before each item; `position` counts from 1.
  std::function<void(std::size_t position, const RecoveryItem& item)> onStart;
  // While an item's data is read, after each chunk (up to 1 MiB): the bytes
  // of it read so far, so that a slow disk still shows progress in a large file.
  std::function<void(std::size_t position, const RecoveryItem& item, std::uint64_t bytesRead)> onData;
  // After each item, with its outcome; false stops the pass there.
  std::function<bool(std::size_t position, const RecoveryItem& item, const RecoveryOutcome& outcome)> onDone;
  // Tested after each file; when set, no further file is begun.
  const std::atomic<bool>* abortRequested = nullptr;
  // Tested while a file is written; when set, that file is dropped (its
  // temporary file removed) and the pass ends: the program is closing.
  const std::atomic<bool>* abortNowRequested = nullptr;
};

// Recovers `items` in order into `folder`, read through `reader`, adding to
// `tally` (which may already hold failures of the front end's own).
// When the source disk is gone (a read says so), the file in progress counts
// as failed and the pass ends without trying the rest. However the pass ends,
// the folders it made (with the folders kept) get their times at the end.
void RecoverEntries(const RowReader& reader, OutputFolder& folder, const std::vector<RecoveryItem>& items,
                    const RecoveryCallbacks& callbacks, RecoveryTally& tally);

}  // namespace velmora

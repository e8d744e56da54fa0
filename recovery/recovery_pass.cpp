/*
 * Runs one recovery pass. RecoverEntries sends the items to RecoverRow one at a time, in order,
 * and counts each outcome in the tally. Before and after each item the loop checks the two abort
 * flags, the front end's onDone answer and whether the device is gone. Each of these ends the pass
 * with its own RecoveryEnd and its own addition to notAttempted. However the loop returns, the
 * output folder then stamps its folders' times.
 */
#include "recovery/recovery_pass.h"

#include "platform/resilient_read.h"

namespace velmora {

namespace {

bool IsSet(const std::atomic<bool>* flag) { return flag != nullptr && flag->load(); }

// Only failures keep the item's name and reason; the other two states are just counted.
void Tally(const RecoveryItem& item, const RecoveryOutcome& outcome, RecoveryTally& tally) {
  switch (outcome.State()) {
    case RecoveryState::kWritten: tally.NoteWritten(); break;
    case RecoveryState::kPartial: tally.NotePartial(); break;
    case RecoveryState::kFailed: tally.NoteFailure(item.Name(), outcome.reason); break;
  }
}

}  // namespace

RecoveryItem::RecoveryItem(std::uint64_t entry, std::string name) : row(RowOfMftEntry(entry)) {
  row.fileName = std::move(name);
}

// Every failure is counted, but only the first kKeptFailures are kept: with 3 kept, a fifth
// failure raises failed to 5 and leaves the list as it was.
void RecoveryTally::NoteFailure(std::string name, std::string reason) {
  ++failed;
  if (firstFailures.size() < kKeptFailures) firstFailures.push_back({std::move(name), std::move(reason)});
}

namespace {

void RecoverInOrder(const RowReader& reader, OutputFolder& folder, const std::vector<RecoveryItem>& items,
                    const RecoveryCallbacks& callbacks, RecoveryTally& tally) {
  for (std::size_t position = 1; position <= items.size(); ++position) {
    const RecoveryItem& item = items[position - 1];
    // With 5 items, position 2 leaves 3 after it.
    const std::size_t left = items.size() - position;  // after this one
    if (IsSet(callbacks.abortNowRequested)) {
      // Seen before this item began, so this item and all after it count as not attempted.
      tally.notAttempted += left + 1;
      tally.end = RecoveryEnd::kCancelled;
      return;
    }
    if (callbacks.onStart) callbacks.onStart(position, item);
    DataProgress onData;
    if (callbacks.onData) {
      // The lambda holds references that live only while RecoverRow runs for this item.
      onData = [&callbacks, &item, position](std::uint64_t bytesRead) { callbacks.onData(position, item, bytesRead); };
    }
    const RecoveryOutcome outcome = RecoverRow(reader, item.row, folder, callbacks.abortNowRequested, item.listedFolder,
                                                    onData);
    // An aborted read counts as a cancellation only while abort-now is set; otherwise it is
    // tallied like any other outcome.
    if (outcome.code == ERROR_OPERATION_ABORTED && IsSet(callbacks.abortNowRequested)) {
      tally.notAttempted += left + 1;
      tally.end = RecoveryEnd::kCancelled;
      return;
    }
    Tally(item, outcome, tally);
    // onDone sees the outcome after it has been tallied; stopping here adds nothing to
    // notAttempted.
    if (callbacks.onDone && !callbacks.onDone(position, item, outcome)) {
      tally.end = RecoveryEnd::kStopped;
      return;
    }
    if (IsDeviceGone(outcome.code)) {
      // The failing item was already tallied, so only the items after it count as not attempted.
      tally.notAttempted += left;
      tally.end = RecoveryEnd::kDeviceGone;
      return;
    }
    // The check needs left > 0, so an abort seen after the last item leaves the end as kAllDone.
    if (IsSet(callbacks.abortRequested) && left > 0) {
      tally.end = RecoveryEnd::kAborted;
      return;
    }
  }
}

}  // namespace

void RecoverEntries(const RowReader& reader, OutputFolder& folder, const std::vector<RecoveryItem>& items,
                    const RecoveryCallbacks& callbacks, RecoveryTally& tally) {
  RecoverInOrder(reader, folder, items, callbacks, tally);
  folder.StampFolders();
}

}  // namespace velmora

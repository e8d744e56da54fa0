#include "recovery/recovery_pass.h"

namespace velmora {

void RecoveryTally::NoteFailure(std::string name, std::string reason) {
  ++failed;
  if (firstFailures.size() < kKeptFailures) firstFailures.push_back({std::move(name), std::move(reason)});
}

void RecoverEntries(CNTFSDrive& drive, OutputFolder& folder, const std::vector<RecoveryItem>& items,
                    const RecoveryCallbacks& callbacks, RecoveryTally& tally) {
  std::size_t position = 0;
  for (const RecoveryItem& item : items) {
    ++position;
    if (callbacks.onStart) callbacks.onStart(position, item);
    const RecoveryOutcome outcome = RecoverEntry(drive, item.entryNumber, folder);
    if (outcome.Written()) {
      tally.NoteWritten();
    } else {
      tally.NoteFailure(item.name, outcome.reason);
    }
    if (callbacks.onDone && !callbacks.onDone(position, item, outcome)) {
      tally.end = RecoveryEnd::kStopped;
      return;
    }
    if (callbacks.abortRequested != nullptr && callbacks.abortRequested->load() && position < items.size()) {
      tally.end = RecoveryEnd::kAborted;
      return;
    }
  }
}

}  // namespace velmora

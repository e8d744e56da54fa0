/*
 * Gives worker threads access to the window's state by wrapping each read or change in a lambda
 * that HandOverQueue::Run executes on the window thread. Each method returns Run's result: false
 * means the queue was closed and nothing was read or changed. The lambdas capture by reference,
 * since Run does not return while a started change is still running.
 */
#include "app/core/workers/handed_over_controls.h"

namespace velmora {

bool HandedOverControls::ReadSelectedFileSystem(std::optional<FileSystemChoice>& choice) {
  return w_.handOver.Run([&] {
    // The choice is reset first, so a negative or out-of-range index leaves it empty rather than
    // stale.
    choice.reset();
    const int index = w_.view.ChosenFileSystem();
    if (index >= 0 && static_cast<std::size_t>(index) < w_.fileSystems.size()) {
      choice = w_.fileSystems[static_cast<std::size_t>(index)];
    }
  });
}

bool HandedOverControls::ReadSearchText(std::string& fragment) {
  return w_.handOver.Run([&] { fragment = w_.view.SearchText(); });
}

bool HandedOverControls::ReadTickedRows(std::vector<std::size_t>& masterIndexes) {
  // The ticked rows are taken from the shown list but handed back as master-list indexes.
  return w_.handOver.Run([&] { masterIndexes = w_.view.ShownRows().CheckedMasterIndexes(); });
}

bool HandedOverControls::ReadResultRowCount(std::size_t& rows) {
  return w_.handOver.Run([&] { rows = w_.view.ShownRows().Size(); });
}

bool HandedOverControls::ReadOutputFolder(std::string& folder) {
  return w_.handOver.Run([&] { folder = w_.outputFolder; });
}

bool HandedOverControls::ChangeMasterList(const std::function<void(RowStore& master)>& change) {
  // The change and any clearing of the result list happen in one window-thread turn.
  return w_.handOver.Run([&] { ChangeMasterNow(change); });
}

bool HandedOverControls::ChangeMasterListAndPanels(const std::function<void(RowStore& master)>& change,
                                                   const std::string& panel0, const std::string& panel1) {
  return w_.handOver.Run([&] {
    ChangeMasterNow(change);
    w_.view.SetStatusPanels(panel0, panel1);
  });
}

bool HandedOverControls::ClearResultList() {
  return w_.handOver.Run([&] { w_.view.ClearResultRows(); });
}

bool HandedOverControls::AppendResultRows(const std::vector<std::size_t>& masterIndexes) {
  return w_.handOver.Run([&] { w_.view.AppendResultRows(masterIndexes); });
}

bool HandedOverControls::SetResultListEnabled(bool enabled) {
  return w_.handOver.Run([&] { w_.view.SetResultListEnabled(enabled); });
}

bool HandedOverControls::SetStatusPanels(const std::optional<std::string>& panel0,
                                         const std::optional<std::string>& panel1) {
  return w_.handOver.Run([&] { w_.view.SetStatusPanels(panel0, panel1); });
}

void HandedOverControls::ChangeMasterNow(const std::function<void(RowStore& master)>& change) {
  // Only a shrink clears the result rows: if 10 rows are cut to 4, the indexes 4 to 9 held there
  // would point past the end.
  const std::size_t before = w_.master.Size();
  change(w_.master);
  // The result list holds indexes into the master list.
  if (w_.master.Size() < before) w_.view.ClearResultRows();
}

bool HandedOverControls::SetPanelAllFile(const std::string& caption) {
  return w_.handOver.Run([&] { w_.view.SetPanelAllFile(caption); });
}

bool HandedOverControls::ShowStatusMessage(const std::string& message) {
  return w_.handOver.Run([&] { w_.view.SetStatusMessage(message); });
}

bool HandedOverControls::ShowStatusTexts(const StatusTexts& texts) {
  return w_.handOver.Run([&] {
    // A nullopt panel keeps its text, while the caption and the message are always replaced.
    w_.view.SetStatusPanels(texts.panel0, texts.panel1);
    w_.view.SetPanelAllFile(texts.completion);
    w_.view.SetStatusMessage(texts.message);
  });
}

bool HandedOverControls::ShowFailureReport(const std::string& report) {
  // The error is shown later, not inside the change, because a change run through Run must not
  // open a dialog.
  return w_.handOver.Run([&] { w_.view.ShowErrorLater(report); });
}

bool HandedOverControls::ShowLostVolumes(const LostVolumeOutcome& outcome) {
  return w_.handOver.Run([&] { w_.showLostVolumes(outcome); });
}

}  // namespace velmora

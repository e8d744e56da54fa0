/*
 * Lets code outside the window's own handlers read and change the main window's controls. Each
 * public method wraps its work in a lambda given to w_.handOver.Run and returns Run's bool.
 * Out-parameters are filled by that lambda. The ChangeMasterNow and ShowPanelsNow helpers are
 * called only from inside such a lambda, so a master-list change and its panel texts happen within
 * one hand-over.
 */
#include "app/window/handed_over_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

#include "app/window/elided_label.h"

namespace velmora {

bool HandedOverControls::ReadSelectedFileSystem(std::optional<FileSystemChoice>& choice) {
  return w_.handOver.Run([&] {
    // Reset first, so missing or out-of-range item data leaves the choice empty rather than
    // holding an earlier one.
    choice.reset();
    const QVariant item = w_.controls.ComboBox1->currentData();
    bool valid = false;
    const int index = item.toInt(&valid);
    // The item data is read as an index into w_.fileSystems. A value that is not an int, is
    // negative, or is at or past the end counts as no choice.
    if (valid && index >= 0 && static_cast<std::size_t>(index) < w_.fileSystems.size()) {
      choice = w_.fileSystems[static_cast<std::size_t>(index)];
    }
  });
}

bool HandedOverControls::ReadSearchText(std::string& fragment) {
  return w_.handOver.Run([&] { fragment = w_.controls.EditFileNameSearch->text().toStdString(); });
}

bool HandedOverControls::ReadTickedRows(std::vector<std::size_t>& masterIndexes) {
  // Only the master indexes of ticked rows are copied out, not the rows themselves.
  return w_.handOver.Run([&] { masterIndexes = w_.resultList.Rows().CheckedMasterIndexes(); });
}

bool HandedOverControls::ReadResultRowCount(std::size_t& rows) {
  return w_.handOver.Run([&] { rows = w_.resultList.Rows().Size(); });
}

bool HandedOverControls::ReadOutputFolder(std::string& folder) {
  return w_.handOver.Run([&] { folder = w_.outputFolder.toStdString(); });
}

// The change runs on w_.master through ChangeMasterNow, so a shrink also clears the result list.
bool HandedOverControls::ChangeMasterList(const std::function<void(RowStore& master)>& change) {
  return w_.handOver.Run([&] { ChangeMasterNow(change); });
}

bool HandedOverControls::ChangeMasterListAndPanels(const std::function<void(RowStore& master)>& change,
                                                   const std::string& panel0, const std::string& panel1) {
  // The master change and the panel update run in one lambda, one after the other, within a single
  // Run.
  return w_.handOver.Run([&] {
    ChangeMasterNow(change);
    ShowPanelsNow(panel0, panel1);
  });
}

bool HandedOverControls::ClearResultList() {
  return w_.handOver.Run([&] { w_.resultList.Clear(); });
}

bool HandedOverControls::AppendResultRows(const std::vector<std::size_t>& masterIndexes) {
  return w_.handOver.Run([&] { w_.resultList.Append(masterIndexes); });
}

bool HandedOverControls::SetResultListEnabled(bool enabled) {
  return w_.handOver.Run([&] { w_.controls.ListView2->setEnabled(enabled); });
}

bool HandedOverControls::SetStatusPanels(const std::optional<std::string>& panel0,
                                         const std::optional<std::string>& panel1) {
  return w_.handOver.Run([&] { ShowPanelsNow(panel0, panel1); });
}

void HandedOverControls::ChangeMasterNow(const std::function<void(RowStore& master)>& change) {
  // The size is taken before the change so that a shrink can be seen. For example, 10 rows cut to
  // 7 clears the result list, whose indexes 7 to 9 would point past the end, while growth keeps
  // the list.
  const std::size_t before = w_.master.Size();
  change(w_.master);
  // The result list holds indexes into the master list.
  if (w_.master.Size() < before) w_.resultList.Clear();
}

void HandedOverControls::ShowPanelsNow(const std::optional<std::string>& panel0,
                                       const std::optional<std::string>& panel1) {
  // An empty optional leaves that panel's text as it is, so a caller can update one panel alone.
  if (panel0) w_.controls.StatusPanel0->setText(QString::fromStdString(*panel0));
  if (panel1) w_.controls.StatusPanel1->setText(QString::fromStdString(*panel1));
}

bool HandedOverControls::SetPanelAllFile(const std::string& caption) {
  return w_.handOver.Run([&] { w_.controls.PanelAllFile->setText(QString::fromStdString(caption)); });
}

bool HandedOverControls::ShowStatusMessage(const std::string& message) {
  return w_.handOver.Run([&] { w_.controls.StatusMessage->setText(QString::fromStdString(message)); });
}

bool HandedOverControls::ShowStatusTexts(const StatusTexts& texts) {
  return w_.handOver.Run([&] {
    // The panels follow the optional rule, while the completion caption and the message are always
    // overwritten, even with empty strings.
    ShowPanelsNow(texts.panel0, texts.panel1);
    w_.controls.PanelAllFile->setText(QString::fromStdString(texts.completion));
    w_.controls.StatusMessage->setText(QString::fromStdString(texts.message));
  });
}

bool HandedOverControls::ShowFailureReport(const std::string& report) {
  // The report is converted to a QString and handed to w_.showFailureReport inside the hand-over.
  return w_.handOver.Run([&] { w_.showFailureReport(QString::fromStdString(report)); });
}

}  // namespace velmora

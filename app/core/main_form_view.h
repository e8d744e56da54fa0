#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/core/preview/row_preview.h"
#include "app/core/results/result_list.h"

namespace velmora {

// Which commands may start: scan, name search and recovery never run
// together, and while one runs steps 1 and 2 wait.
struct CommandStates {
  bool chooseSource = true;  // "List drivers ", the drive list, the file-system list
  bool scan = true;          // "Making system list"
  bool search = true;        // "Search in names"
  bool restore = true;       // "Restoring selected files in the selected directory"
  // Step 4's folder and "Keep folder structure": not while a restore writes.
  bool outputFolder = true;
};

// Where the keyboard focus starts: the step that waits for the user.
enum class FirstFocus { kListDrives, kFileSystems };

// What the main window's logic (MainForm) asks of a window toolkit: to show
// and read its controls and to open its dialogs. Everything here runs on the
// window thread, and nothing here decides anything: the toolkit only draws.
// Texts are UTF-8.
class MainFormView {
 public:
  virtual ~MainFormView() = default;

  virtual void SetCaption(const std::string& caption) = 0;
  // Closes the window as its title bar's button does.
  virtual void CloseWindow() = 0;
  virtual void FocusFirst(FirstFocus focus) = 0;

  // ComboBoxDevices: its items, none chosen; choosing one by the program
  // (-1: none) does not count as the user's choice.
  virtual void SetDriveItems(const std::vector<std::string>& texts) = 0;
  virtual void ChooseDriveItem(int index) = 0;
  // ComboBox1: its items, none chosen, and the chosen one (-1: none).
  virtual void SetFileSystemItems(const std::vector<std::string>& texts) = 0;
  virtual int ChosenFileSystem() const = 0;
  // Chooses an item of ComboBox1 (-1: none); this does not count as the
  // user's choice.
  virtual void ChooseFileSystemItem(int index) = 0;
  // DelDirPath's caption, and the tooltip that holds a long one whole.
  virtual void ShowOutputFolder(const std::string& caption, const std::string& tooltip) = 0;
  // "Keep folder structure" (CheckBoxKeepFolders), ticked or not; setting it
  // here is no click.
  virtual void ShowKeepFolders(bool checked) = 0;
  // EditFileNameSearch.
  virtual std::string SearchText() const = 0;

  // ListView2's rows, which the view keeps so that it can tell its list of
  // each change; only these calls change them.
  virtual const ResultList& ShownRows() const = 0;
  virtual void ClearResultRows() = 0;
  virtual void AppendResultRows(const std::vector<std::size_t>& masterIndexes) = 0;
  virtual void SetAllResultRowsChecked(bool checked) = 0;
  virtual void SortResultRows(int column) = 0;
  virtual void SetResultListEnabled(bool enabled) = 0;
  // "Check All"; setting it here leaves the rows' ticks as they are.
  virtual bool CheckAllTicked() const = 0;
  virtual void SetCheckAll(bool checked) = 0;
  // "Also search the free space for older file records (slow)", under step 3.
  virtual bool DeepListingTicked() const = 0;
  // The preview beside the list: what it shows of the chosen row, or a
  // sentence in its place.
  virtual void ShowPreview(const RowPreview& preview) = 0;
  // "Also search the free space for files by their contents (slow)", below step 4's folder.
  virtual bool CarveTicked() const = 0;

  // StatusBar1's two panels (a panel without a text keeps its own), the
  // message in plain words beside them, and PanelAllFile's caption.
  virtual void SetStatusPanels(const std::optional<std::string>& panel0,
                               const std::optional<std::string>& panel1) = 0;
  virtual void SetStatusMessage(const std::string& message) = 0;
  virtual void SetPanelAllFile(const std::string& caption) = 0;
  // JvSpecialProgress1: shown or hidden, its position and caption.
  virtual void ShowProgress(bool visible, int position, const std::string& caption) = 0;
  // How far the running job has got ("12345 of 200533 MFT records (6%)");
  // empty hides it.
  virtual void ShowProgressDetail(const std::string& detail) = 0;
  virtual void SetCommandStates(const CommandStates& states) = 0;

  // The guide viewer: shows the RTF document `rtf` in place of the one it
  // showed, and brings the viewer up.
  virtual void LoadGuide(const std::string& rtf) = 0;
  virtual void ShowGuide() = 0;

  // The dialogs. The error box is the application's standard one.
  virtual void ShowError(const std::string& text) = 0;
  // The same, opened from the event loop once the current hand-over is done.
  virtual void ShowErrorLater(const std::string& text) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  // A question answered Yes or No; No is the default.
  virtual bool Confirm(const std::string& question) = 0;
  // A question answered Yes (true), No (false) or Cancel (nothing); No is
  // the default.
  virtual std::optional<bool> ConfirmOrCancel(const std::string& question) = 0;
  // The folder chooser, open at `startFolder` (empty: wherever the system
  // starts); nothing when the user cancels.
  virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) = 0;
  // The chooser of a disk image file; nothing when the user cancels.
  virtual std::optional<std::string> ChooseDiskImage() = 0;
};

}  // namespace velmora

#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/file_system_choice.h"
#include "app/core/jobs/lost_volume_outcome.h"
#include "app/core/status_texts.h"
#include "search/row_store.h"

namespace velmora {

// The window's controls as the workers reach them. Each call is carried out
// on the window thread while the worker waits, in the order the calls are
// made. Once the window is closing every call returns false at once and does
// nothing; the worker then winds up its pass.
class WorkerControls {
 public:
  virtual ~WorkerControls() = default;

  // The selected item of the file-system list, if any.
  virtual bool ReadSelectedFileSystem(std::optional<FileSystemChoice>& choice) = 0;
  virtual bool ReadSearchText(std::string& fragment) = 0;
  // ListView2's ticked rows, in the list's order, as indexes into ListView1.
  virtual bool ReadTickedRows(std::vector<std::size_t>& masterIndexes) = 0;
  virtual bool ReadResultRowCount(std::size_t& rows) = 0;
  virtual bool ReadOutputFolder(std::string& folder) = 0;

  // Runs `change` on ListView1, the master list.
  virtual bool ChangeMasterList(const std::function<void(RowStore& master)>& change) = 0;
  // The same, and the status bar's two panels, in one hand-over: the scan
  // hands over its rows and its count together.
  virtual bool ChangeMasterListAndPanels(const std::function<void(RowStore& master)>& change, const std::string& panel0,
                                         const std::string& panel1) = 0;
  virtual bool ClearResultList() = 0;
  // Appends unticked rows to ListView2: rows of ListView1 by their index.
  virtual bool AppendResultRows(const std::vector<std::size_t>& masterIndexes) = 0;
  virtual bool SetResultListEnabled(bool enabled) = 0;
  // The status bar's two panels; a panel without a text keeps its own.
  virtual bool SetStatusPanels(const std::optional<std::string>& panel0, const std::optional<std::string>& panel1) = 0;
  virtual bool SetPanelAllFile(const std::string& caption) = 0;
  // A problem or an outcome in plain words, beside the two panels.
  virtual bool ShowStatusMessage(const std::string& message) = 0;
  // The texts a pass ends with, all in one hand-over.
  virtual bool ShowStatusTexts(const StatusTexts& texts) = 0;
  // A message box with `report`, opened by the window once the hand-over is
  // done (the worker does not wait for the user to close it).
  virtual bool ShowFailureReport(const std::string& report) = 0;
  // What a search for lost volumes found: its volumes join the file-system
  // list, and the status line says how the search ended.
  virtual bool ShowLostVolumes(const LostVolumeOutcome& outcome) = 0;
};

}  // namespace velmora

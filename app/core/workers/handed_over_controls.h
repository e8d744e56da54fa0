#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/core/file_system_choice.h"
#include "app/core/main_form_view.h"
#include "app/core/workers/hand_over_queue.h"
#include "app/core/workers/worker_controls.h"

namespace velmora {

// The main window's controls as the workers reach them: every read and change
// is handed over to the window thread, and the worker waits for it.
class HandedOverControls final : public WorkerControls {
 public:
  // What of the window the workers may reach; it all lives as long as the
  // window.
  struct Window {
    HandOverQueue& handOver;
    MainFormView& view;
    RowStore& master;
    const std::vector<FileSystemChoice>& fileSystems;
    const std::string& outputFolder;  // the caption of DelDirPath
    // Adds what a search for lost volumes found to the file-system list.
    std::function<void(const LostVolumeOutcome& outcome)> showLostVolumes;
  };

  explicit HandedOverControls(Window window) : w_(std::move(window)) {}

  bool ReadSelectedFileSystem(std::optional<FileSystemChoice>& choice) override;
  bool ReadSearchText(std::string& fragment) override;
  bool ReadTickedRows(std::vector<std::size_t>& masterIndexes) override;
  bool ReadResultRowCount(std::size_t& rows) override;
  bool ReadOutputFolder(std::string& folder) override;
  bool ChangeMasterList(const std::function<void(RowStore& master)>& change) override;
  bool ChangeMasterListAndPanels(const std::function<void(RowStore& master)>& change, const std::string& panel0,
                                 const std::string& panel1) override;
  bool ClearResultList() override;
  bool AppendResultRows(const std::vector<std::size_t>& masterIndexes) override;
  bool SetResultListEnabled(bool enabled) override;
  bool SetStatusPanels(const std::optional<std::string>& panel0, const std::optional<std::string>& panel1) override;
  bool SetPanelAllFile(const std::string& caption) override;
  bool ShowStatusMessage(const std::string& message) override;
  bool ShowStatusTexts(const StatusTexts& texts) override;
  bool ShowFailureReport(const std::string& report) override;
  bool ShowLostVolumes(const LostVolumeOutcome& outcome) override;

 private:
  // Runs on the window thread, inside a hand-over.
  void ChangeMasterNow(const std::function<void(RowStore& master)>& change);

  Window w_;
};

}  // namespace velmora

#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/device_choice.h"
#include "app/core/file_system_choice.h"
#include "app/core/jobs/lost_volume_outcome.h"
#include "app/core/main_form_state.h"
#include "app/core/main_form_view.h"
#include "app/core/preview/preview_worker.h"
#include "app/core/settings/settings_file.h"
#include "app/core/workers/hand_over_queue.h"
#include "app/core/workers/handed_over_controls.h"
#include "app/core/workers/worker_component.h"
#include "platform/file_device.h"
#include "platform/system_roots.h"
#include "platform/whole_file_write.h"

namespace velmora {

// The main window's logic, the same under every window toolkit: its state,
// its commands and their workers. Each user action reaches a handler here on
// the window thread; the four long commands (scan, name search, recovery,
// search for lost volumes) run as jobs on worker components, one at a time,
// and reach the controls only through the window thread. What is shown goes through a MainFormView.
class MainForm {
 public:
  static constexpr const char* kCaption = "Velmora 1.0.2";
  static constexpr int kTimerInterval = 50;  // ms
  static constexpr int kProgressTickWrap = 1000;
  static constexpr const char* kOutputFolderKey = "DelDirPath->Caption";
  static constexpr const char* kNoFolderChosen = "Choose";
  // "Keep folder structure": "1" ticked, "0" (or absent) not.
  static constexpr const char* kKeepFoldersKey = "CheckBoxKeepFolders->Checked";
  // The last item of the file-system list once a disk is chosen.
  static constexpr const char* kSearchLostVolumesItem = "Search for lost volumes\u2026";
  static constexpr const char* kDeepSearchQuestion =
      "Search the whole disk sector by sector? (slow)\n\nYes: read every sector; on a large disk this takes "
      "hours.\nNo: a quick search of the places where partitions usually begin.\nCancel: no search.";

  // What the window is given when it is made: where the program lies, what
  // it was started with. Tests give their own.
  struct Setup {
    std::string programFolder;  // UTF-8, as all texts here
    // The folder that holds the guide documents' folder ("docs/help.rtf"),
    // for the guides that the program does not carry itself: the program's
    // folder, or the shared data folder once installed. Empty: the
    // program's folder.
    std::string guideBase;
    // The settings file, "Velmora.ini": beside the program, or in the user's
    // settings folder, whose missing folders are then made when it is
    // written, and handed to `settingsOwner` when root runs for that user.
    std::filesystem::path settingsPath;
    std::vector<std::filesystem::path> settingsFoldersToMake;
    std::optional<FileOwner> settingsOwner;
    // Disk images named on the command line: each becomes an item of the drive list.
    std::vector<std::string> diskImages;
    SystemRoots systemRoots;
    // Whether writing into a folder could overwrite the disk being read.
    std::function<bool(const std::filesystem::path& folder, const FileDevice& source)> outputLiesOnSource;

    // The setup of the program as started from its own program file.
    static Setup ForProgram(const std::filesystem::path& programFile, const std::vector<std::string>& diskImages);
  };

  // `handOver` carries the workers' changes to the window thread.
  MainForm(Setup setup, MainFormView& view, HandOverQueue& handOver);
  // Stops the workers.
  ~MainForm();
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // Start-up, once the view's controls exist: the output folder and the
  // caption (FormCreate), the drive list with the disk images named, the
  // first of which is chosen already, and where the focus starts.
  void Start();

  // The handlers, by the controls whose events they take.
  void FormCreate();
  void ToolButton3Click();  // "Restore Guide"
  void ToolButton4Click();  // "About"
  void SpeedButton6Click();  // help on searching
  void ToolButton1Click();  // "Close Program and Exit"
  void SpeedButton1Click();  // "List drivers "
  void ComboBoxDevicesChange(int index);
  void ComboBox1Change();
  void SpeedButton3Click();  // "Making system list"
  void SpeedButton5Click();  // "Abort list-making"
  void DelDirPathClick();
  void SpeedButton2Click();  // "Search in names"
  void SpeedButton4Click();  // "Restoring selected files in the selected directory"
  void CheckBoxKeepFoldersClick(bool checked);  // "Keep folder structure"
  void ListView2ColumnClick(int column);
  void CheckBox1Click(bool checked);
  // The user ticked or unticked rows of the result list.
  void RowTickChanged(bool checked);
  // The row of the result list that has the focus changed (its place in the
  // list as shown; nothing when none): the preview follows it.
  void ResultRowChosen(std::optional<std::size_t> shownRow);
  // "Show as hex", above the preview.
  void CheckBoxPreviewHexClick(bool checked);
  void Timer1Timer();

  // Whether the window may close now: during a restore the user is asked.
  bool MayClose();
  // Aborts the scan and the restore and waits for every worker; afterwards
  // no worker runs and none can start.
  void StopWorkers();

  std::string ReadSetting(const std::string& key) const;
  // False, after the error box, when the settings file cannot be written.
  bool WriteSetting(const std::string& key, const std::string& value);

  const MainFormState& State() const { return state_; }
  MainFormState& State() { return state_; }
  const Setup& Given() const { return setup_; }
  int ProgressTick() const { return progressTick_; }
  const std::string& DelDirPathCaption() const { return delDirPathCaption_; }
  bool KeepFolders() const { return keepFolders_; }
  bool IsAnyWorkerRunning() const;
  const WorkerComponent& IdThreadComponent1() const { return *idThreadComponent1_; }
  const WorkerComponent& IdThreadComponent2() const { return *idThreadComponent2_; }
  const WorkerComponent& IdThreadComponent3() const { return *idThreadComponent3_; }
  const WorkerComponent& IdThreadComponent4() const { return *idThreadComponent4_; }
  // The items of the file-system list that are volumes: those of the
  // partition tables, then the lost ones found.
  const std::vector<FileSystemChoice>& FileSystems() const { return fileSystems_; }

 private:
  void CreateWorkers();
  // The handler of a worker that runs a `Job`'s pass.
  template <typename Job>
  WorkerComponent::Handler JobHandler();
  void ShowGuide(const char* guide);
  void SetDelDirPathCaption(const std::string& folder);
  void FillDriveList(const std::vector<DeviceChoice>& drives, const std::vector<DeviceChoice>& disks);
  int AddDiskImage(const std::string& path);
  void ListFileSystemsOf(const DeviceChoice& device);
  void ClearFileSystems();
  // Shows fileSystems_, then "Search for lost volumes…" when a disk is
  // chosen, and chooses `chosen` again.
  void ShowFileSystems(int chosen);
  bool IsSearchItem(int index) const;
  // Asks quick or deep, then starts the search on the disk of step 1.
  void SearchForLostVolumes();
  // Adds the lost volumes a search found after those listed already.
  void ShowFoundVolumes(const LostVolumeOutcome& outcome);
  // The list, its counts and the open volume belong to the file system they
  // were made from: when the choice in step 1 or 2 changes, they go.
  void ForgetList();
  // Unticks "Check All"; when it was ticked, every row is unticked too.
  void UntickCheckAll();
  bool ConfirmOutputOnSource(const std::string& folder);
  void UpdateCommandStates();
  // Reads the preview of the chosen row on the preview's worker; while
  // another worker uses the disk, says so in its place.
  void RequestPreview();
  // Stops the preview's reading before another worker uses the disk.
  void FreeDiskForWorker();

  Setup setup_;
  MainFormView& view_;
  HandOverQueue& handOver_;
  SettingsFile settings_;
  MainFormState state_;
  int progressTick_ = 0;
  std::string shownDetail_;  // the progress detail the view shows
  std::string delDirPathCaption_;
  bool keepFolders_ = false;  // "Keep folder structure"
  std::vector<DeviceChoice> drives_;         // the drives listed last
  std::vector<DeviceChoice> disks_;          // the physical disks listed with them
  std::vector<DeviceChoice> deviceChoices_;  // the items of ComboBoxDevices
  std::vector<std::string> diskImages_;
  int chosenDevice_ = -1;
  std::vector<FileSystemChoice> fileSystems_;  // the items of ComboBox1
  std::size_t tableFileSystems_ = 0;          // how many of them the partition tables gave
  std::string chosenDisk_;                    // the disk they lie on; empty when none is known
  int chosenFileSystem_ = -1;
  HandedOverControls workerControls_;
  // The row the preview shows (its master index), the number of the newest
  // preview asked for (a preview of an older one is dropped), and "Show as hex".
  std::optional<std::size_t> previewRow_;
  std::uint64_t previewRequest_ = 0;
  bool previewAsHex_ = false;
  bool workersStopped_ = false;
  // Last, so that they are stopped before anything they use goes away.
  std::unique_ptr<WorkerComponent> idThreadComponent1_;  // scan
  std::unique_ptr<WorkerComponent> idThreadComponent2_;  // recovery
  std::unique_ptr<WorkerComponent> idThreadComponent3_;  // name search
  std::unique_ptr<WorkerComponent> idThreadComponent4_;  // search for lost volumes
  std::unique_ptr<PreviewWorker> previewWorker_;
};

}  // namespace velmora

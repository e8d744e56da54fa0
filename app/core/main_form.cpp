#include "app/core/main_form.h"

#include <algorithm>
#include <iostream>
#include <system_error>

#include "app/core/disk_choice.h"
#include "app/core/file_system_listing.h"
#include "app/core/jobs/lost_volume_job.h"
#include "app/core/jobs/name_search_job.h"
#include "app/core/jobs/recovery_job.h"
#include "app/core/jobs/scan_job.h"
#include "app/core/settings/program_folder.h"
#include "app/core/settings/program_layout.h"
#include "app/core/settings/settings_place.h"
#include "app/core/rtf/guide_documents.h"
#include "devices/drive_list.h"
#include "platform/utf8_path.h"
#include "recovery/output_guard.h"
#include "sources/bitlocker_note.h"

namespace velmora {

namespace {

bool IsAbsolute(const std::string& path) { return PathFromUtf8(path).is_absolute(); }

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(PathFromUtf8(path), error);
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(path), error);
  return error ? path : PathToUtf8(absolute.lexically_normal());
}

std::string FileNameOf(const std::string& path) { return PathToUtf8(PathFromUtf8(path).filename()); }

// Adds the found volumes that are not listed yet after the partition tables'
// `tableItems`, all lost ones in the order of their starts.
void AddLostVolumes(std::vector<FileSystemChoice>& items, std::size_t tableItems,
                    const std::vector<FileSystemChoice>& found) {
  for (const FileSystemChoice& volume : found) {
    const bool listed = std::any_of(items.begin(), items.end(), [&](const FileSystemChoice& item) {
      return item.packet.StartSector == volume.packet.StartSector;
    });
    if (!listed) items.push_back(volume);
  }
  std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(tableItems), items.end(),
                   [](const FileSystemChoice& a, const FileSystemChoice& b) {
                     return a.packet.StartSector < b.packet.StartSector;
                   });
}

// The item of the volume that starts at `start`; -1 for none.
int IndexOfStart(const std::vector<FileSystemChoice>& items, std::optional<std::uint64_t> start) {
  for (std::size_t i = 0; start && i < items.size(); ++i) {
    if (items[i].packet.StartSector == *start) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

MainForm::Setup MainForm::Setup::ForProgram(const std::filesystem::path& programFile,
                                            const std::vector<std::string>& diskImages) {
  Setup setup;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(programFile, error);
  const ProgramLayout layout = ProgramLayout::Of(PathToUtf8((error ? programFile : absolute).parent_path()));
  setup.programFolder = layout.programFolder;
  setup.guideBase = layout.guideBase;
  SettingsPlace settings = SettingsPlace::ForProgram(layout);
  setup.settingsPath = std::move(settings.file);
  setup.settingsFoldersToMake = std::move(settings.foldersToMake);
  setup.settingsOwner = settings.handTo;
  setup.diskImages = diskImages;
  setup.outputLiesOnSource = [](const std::filesystem::path& output, const FileDevice& source) {
    return OutputLiesOnSource(output, source);
  };
  return setup;
}

MainForm::MainForm(Setup setup, MainFormView& view, HandOverQueue& handOver)
    : setup_(std::move(setup)),
      view_(view),
      handOver_(handOver),
      settings_(setup_.settingsPath, setup_.settingsFoldersToMake, setup_.settingsOwner),
      workerControls_(HandedOverControls::Window{
          handOver_, view_, state_.ListView1, fileSystems_, delDirPathCaption_,
          [this](const LostVolumeOutcome& outcome) { ShowFoundVolumes(outcome); }}) {
  state_.Roots = setup_.systemRoots;
  CreateWorkers();
}

MainForm::~MainForm() { StopWorkers(); }

template <typename Job>
WorkerComponent::Handler MainForm::JobHandler() {
  return [this](WorkerComponent& component) { Job(state_, workerControls_).Run(component); };
}

void MainForm::CreateWorkers() {
  // Once a worker's thread has ended, the command buttons are set anew, and
  // the preview, which waited for the disk, reads.
  const auto finished = [this] {
    handOver_.Post([this] {
      UpdateCommandStates();
      if (!IsAnyWorkerRunning()) RequestPreview();
    });
  };
  idThreadComponent1_ = std::make_unique<WorkerComponent>(JobHandler<ScanJob>(), finished);
  idThreadComponent2_ = std::make_unique<WorkerComponent>(JobHandler<RecoveryJob>(), finished);
  idThreadComponent3_ = std::make_unique<WorkerComponent>(JobHandler<NameSearchJob>(), finished);
  idThreadComponent4_ = std::make_unique<WorkerComponent>(JobHandler<LostVolumeJob>(), finished);
  previewWorker_ = std::make_unique<PreviewWorker>([this](std::uint64_t request, RowPreview preview) {
    handOver_.Post([this, request, preview = std::move(preview)] {
      if (request == previewRequest_) view_.ShowPreview(preview);
    });
  });
}

void MainForm::ResultRowChosen(std::optional<std::size_t> shownRow) {
  const ResultList& shown = view_.ShownRows();
  previewRow_.reset();
  if (shownRow && *shownRow < shown.Size()) previewRow_ = shown.MasterIndex(*shownRow);
  RequestPreview();
}

void MainForm::CheckBoxPreviewHexClick(bool checked) {
  previewAsHex_ = checked;
  RequestPreview();
}

// The preview reads through what the scan read (its volume, or the disk it
// searched by contents), only while no other worker runs: the disk is read
// by one worker at a time.
void MainForm::RequestPreview() {
  ++previewRequest_;
  if (!previewRow_ || *previewRow_ >= state_.ListView1.Size()) {
    previewRow_.reset();
    view_.ShowPreview(PreviewMessage(kPreviewNothingChosen));
    return;
  }
  if (workersStopped_ || IsAnyWorkerRunning()) {
    previewWorker_->Idle();
    view_.ShowPreview(PreviewMessage(kPreviewBusy));
    return;
  }
  previewWorker_->Request(previewRequest_, [reader = state_.Reader(), row = state_.ListView1[*previewRow_],
                                            asHex = previewAsHex_](const std::atomic<bool>& cancel) {
    return ReadRowPreview(reader, row, asHex, &cancel);
  });
}

void MainForm::FreeDiskForWorker() {
  ++previewRequest_;
  previewWorker_->Idle();
}

void MainForm::Start() {
  SetDelDirPathCaption(kNoFolderChosen);
  FormCreate();
  FillDriveList({}, {});
  for (const std::string& image : setup_.diskImages) AddDiskImage(image);
  // The first source named on the command line is chosen already.
  if (!setup_.diskImages.empty()) {
    const int first = AddDiskImage(setup_.diskImages.front());
    view_.ChooseDriveItem(first);
    ComboBoxDevicesChange(first);
  }
  view_.FocusFirst(chosenDisk_.empty() ? FirstFocus::kListDrives : FirstFocus::kFileSystems);
}

// Start-up: the output folder from the settings file, the program's folder and
// the caption.
void MainForm::FormCreate() {
  const std::string folder = ReadSetting(kOutputFolderKey);
  if (!folder.empty()) SetDelDirPathCaption(folder);
  keepFolders_ = ReadSetting(kKeepFoldersKey) == "1";
  view_.ShowKeepFolders(keepFolders_);
  state_.ProgramFolder = FolderWithSeparator(setup_.programFolder);
  view_.SetCaption(kCaption);
}

std::string MainForm::ReadSetting(const std::string& key) const { return settings_.ReadSetting(key); }

bool MainForm::WriteSetting(const std::string& key, const std::string& value) {
  if (settings_.WriteSetting(key, value)) return true;
  view_.ShowError("Unable to write to " + PathToUtf8(setup_.settingsPath));
  return false;
}

void MainForm::SetDelDirPathCaption(const std::string& folder) {
  delDirPathCaption_ = folder;
  // A long path is cut off by the button; its tooltip holds all of it.
  view_.ShowOutputFolder(folder, folder == kNoFolderChosen ? std::string() : folder);
}

void MainForm::DelDirPathClick() {
  // The restore writes into the folder it was given; step 4 waits for it.
  if (idThreadComponent2_->IsRunning()) return;
  const std::string& remembered = delDirPathCaption_;
  const std::string start = IsAbsolute(remembered) && IsFolder(remembered) ? remembered : std::string();
  const auto folder = view_.ChooseFolder("Select directory", start);
  if (!folder) return;
  SetDelDirPathCaption(*folder);
  WriteSetting(kOutputFolderKey, delDirPathCaption_);
}

void MainForm::CheckBoxKeepFoldersClick(bool checked) {
  keepFolders_ = checked;
  WriteSetting(kKeepFoldersKey, checked ? "1" : "0");
}

void MainForm::ShowGuide(const char* guide) {
  std::string error;
  const std::string& base = setup_.guideBase.empty() ? state_.ProgramFolder : setup_.guideBase;
  const auto document = GuideDocuments::Read(base, guide, error);
  if (!document) {
    view_.ShowError(error);
    return;
  }
  view_.LoadGuide(*document);
  view_.ShowGuide();
}

void MainForm::ToolButton3Click() { ShowGuide(GuideDocuments::kRestoreGuide); }
void MainForm::SpeedButton6Click() { ShowGuide(GuideDocuments::kSearchGuide); }
void MainForm::ToolButton4Click() { ShowGuide(GuideDocuments::kAboutGuide); }
void MainForm::ToolButton1Click() { view_.CloseWindow(); }

void MainForm::SpeedButton1Click() {
  if (IsAnyWorkerRunning()) return;
  std::vector<DeviceChoice> drives;
  for (const DriveItem& item : ListDrives(setup_.systemRoots)) {
    drives.push_back({DeviceChoice::Kind::kDrive, item.name, item.text});
  }
  FillDriveList(drives, PhysicalDiskChoices(setup_.systemRoots));
  // No drive is chosen now, so no file system of one either.
  ClearFileSystems();
  ForgetList();
  UpdateCommandStates();
}

// The drive list: the drives, then the disk images, then the physical disks
// (a disk without a drive letter is reached only so), then "Disk image…"; no
// item is chosen.
void MainForm::FillDriveList(const std::vector<DeviceChoice>& drives, const std::vector<DeviceChoice>& disks) {
  drives_ = drives;
  disks_ = disks;
  deviceChoices_ = drives;
  for (const std::string& image : diskImages_) {
    deviceChoices_.push_back({DeviceChoice::Kind::kImage, image, FileNameOf(image) + " (disk image)"});
  }
  deviceChoices_.insert(deviceChoices_.end(), disks.begin(), disks.end());
  deviceChoices_.push_back({DeviceChoice::Kind::kImageChooser, {}, "Disk image\u2026"});
  std::vector<std::string> texts;
  for (const DeviceChoice& choice : deviceChoices_) texts.push_back(choice.text);
  view_.SetDriveItems(texts);
  chosenDevice_ = -1;
}

int MainForm::AddDiskImage(const std::string& path) {
  const std::string image = AbsolutePath(path);
  if (std::find(diskImages_.begin(), diskImages_.end(), image) == diskImages_.end()) {
    diskImages_.push_back(image);
    FillDriveList(drives_, disks_);
  }
  const auto found = std::find_if(deviceChoices_.begin(), deviceChoices_.end(), [&](const DeviceChoice& choice) {
    return choice.kind == DeviceChoice::Kind::kImage && choice.name == image;
  });
  return static_cast<int>(found - deviceChoices_.begin());
}

void MainForm::ComboBoxDevicesChange(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= deviceChoices_.size() || IsAnyWorkerRunning()) return;
  if (deviceChoices_[static_cast<std::size_t>(index)].kind == DeviceChoice::Kind::kImageChooser) {
    const int before = chosenDevice_;
    const auto image = view_.ChooseDiskImage();
    if (!image) {
      view_.ChooseDriveItem(before);
      return;
    }
    index = AddDiskImage(*image);
    view_.ChooseDriveItem(index);
  }
  chosenDevice_ = index;
  ForgetList();
  ListFileSystemsOf(deviceChoices_[static_cast<std::size_t>(index)]);
}

void MainForm::ComboBox1Change() {
  const int index = view_.ChosenFileSystem();
  if (IsSearchItem(index)) {
    // The search item is a command, never the chosen file system.
    view_.ChooseFileSystemItem(chosenFileSystem_);
    SearchForLostVolumes();
    return;
  }
  chosenFileSystem_ = index;
  if (IsAnyWorkerRunning()) return;
  ForgetList();
  // An encrypted volume is read decrypted, or not at all: said at once.
  if (index >= 0 && static_cast<std::size_t>(index) < fileSystems_.size()) {
    const FileSystemChoice& chosen = fileSystems_[static_cast<std::size_t>(index)];
    view_.SetStatusMessage(BitLockerPartitionNote(chosen.diskPath, chosen.packet, setup_.systemRoots));
  }
}

void MainForm::ClearFileSystems() {
  fileSystems_.clear();
  tableFileSystems_ = 0;
  chosenDisk_.clear();
  chosenFileSystem_ = -1;
  view_.SetFileSystemItems({});
}

void MainForm::ShowFileSystems(int chosen) {
  std::vector<std::string> texts;
  for (const FileSystemChoice& item : fileSystems_) texts.push_back(item.ItemText());
  if (!chosenDisk_.empty()) texts.push_back(kSearchLostVolumesItem);
  view_.SetFileSystemItems(texts);
  chosenFileSystem_ = chosen;
  if (chosen >= 0) view_.ChooseFileSystemItem(chosen);
}

bool MainForm::IsSearchItem(int index) const {
  return !chosenDisk_.empty() && index >= 0 && static_cast<std::size_t>(index) == fileSystems_.size();
}

void MainForm::SearchForLostVolumes() {
  if (workersStopped_ || IsAnyWorkerRunning() || chosenDisk_.empty()) return;
  const std::optional<bool> deep = view_.ConfirmOrCancel(kDeepSearchQuestion);
  if (!deep) return;
  LostVolumeRequest& request = state_.LostVolumeSearch;
  request.diskPath = chosenDisk_;
  request.depth = *deep ? SearchDepth::kDeep : SearchDepth::kQuick;
  request.partitions.clear();
  for (std::size_t i = 0; i < tableFileSystems_; ++i) request.partitions.push_back(fileSystems_[i].packet);
  view_.SetStatusMessage({});
  // Cleared here, not on the worker, so that an Abort pressed right after
  // the start is never lost.
  state_.Progress.ClearAbort();
  FreeDiskForWorker();
  idThreadComponent4_->Start();
  UpdateCommandStates();
}

// Volumes found before stay listed, so an aborted or quick search never
// takes one away; the chosen item stays chosen.
void MainForm::ShowFoundVolumes(const LostVolumeOutcome& outcome) {
  std::optional<std::uint64_t> chosenStart;
  if (chosenFileSystem_ >= 0 && static_cast<std::size_t>(chosenFileSystem_) < fileSystems_.size()) {
    chosenStart = fileSystems_[static_cast<std::size_t>(chosenFileSystem_)].packet.StartSector;
  }
  // A disk that holds NTFS volumes after all is no longer offered whole.
  if (!outcome.lost.empty()) {
    const auto offers = std::erase_if(fileSystems_, [](const FileSystemChoice& item) { return item.byContents; });
    tableFileSystems_ -= std::min(tableFileSystems_, offers);
  }
  AddLostVolumes(fileSystems_, tableFileSystems_, outcome.lost);
  ShowFileSystems(IndexOfStart(fileSystems_, chosenStart));
  view_.SetStatusMessage(LostVolumeOutcomeText(outcome));
}

void MainForm::ListFileSystemsOf(const DeviceChoice& device) {
  ClearFileSystems();
  const FileSystemListing listing =
      ListFileSystems(device, state_.PhysicalDriveName, std::cout, setup_.systemRoots);
  std::cout.flush();
  fileSystems_ = listing.items;
  tableFileSystems_ = fileSystems_.size();
  chosenDisk_ = listing.diskPath;
  ShowFileSystems(-1);
  view_.SetStatusMessage(listing.problem);
}

void MainForm::ForgetList() {
  view_.SetCheckAll(false);
  view_.ClearResultRows();
  previewRow_.reset();
  RequestPreview();
  state_.ListView1.Clear();
  state_.Drive.AttachDevice(nullptr);
  state_.DeviceHandle.reset();
  state_.WithoutVolume.reset();
  view_.SetStatusPanels(std::string(), std::string());
  view_.SetPanelAllFile({});
  view_.SetStatusMessage({});
}

void MainForm::UntickCheckAll() {
  if (!view_.CheckAllTicked()) return;
  view_.SetCheckAll(false);
  view_.SetAllResultRowsChecked(false);
}

bool MainForm::IsAnyWorkerRunning() const {
  return idThreadComponent1_->IsRunning() || idThreadComponent2_->IsRunning() || idThreadComponent3_->IsRunning() ||
         idThreadComponent4_->IsRunning();
}

// Scan, name search, recovery and the search for lost volumes never run
// together: while one runs, the others' buttons are disabled (the
// recovery's own as well).
void MainForm::UpdateCommandStates() {
  const bool scanning = idThreadComponent1_->IsRunning();
  const bool recovering = idThreadComponent2_->IsRunning();
  const bool searching = idThreadComponent3_->IsRunning();
  const bool findingVolumes = idThreadComponent4_->IsRunning();
  CommandStates states;
  // The workers use the chosen volume and its list: steps 1 and 2 wait.
  states.chooseSource = !scanning && !recovering && !searching && !findingVolumes;
  states.scan = !searching && !recovering && !findingVolumes;
  states.search = !scanning && !recovering && !findingVolumes;
  states.restore = !scanning && !searching && !recovering && !findingVolumes;
  states.outputFolder = !recovering;
  view_.SetCommandStates(states);
}

void MainForm::SpeedButton3Click() {
  // A scan that runs keeps its rows: pressing again starts nothing.
  if (workersStopped_ || IsAnyWorkerRunning()) return;
  view_.SetStatusMessage({});
  // No count of an earlier list stands over the new, empty one.
  view_.SetStatusPanels(std::string(), std::string());
  UntickCheckAll();
  view_.ClearResultRows();
  state_.ListView1.Clear();
  previewRow_.reset();
  view_.ShowPreview(PreviewMessage(kPreviewNothingChosen));
  state_.DeepListing = view_.DeepListingTicked();
  state_.CarveListing = view_.CarveTicked();
  FreeDiskForWorker();
  idThreadComponent1_->Start();
  UpdateCommandStates();
}

void MainForm::SpeedButton5Click() { state_.Progress.RequestAbort(); }

void MainForm::SpeedButton2Click() {
  if (workersStopped_ || IsAnyWorkerRunning()) return;
  view_.SetStatusMessage({});
  UntickCheckAll();
  FreeDiskForWorker();
  idThreadComponent3_->Start();
  UpdateCommandStates();
}

void MainForm::SpeedButton4Click() {
  if (workersStopped_ || IsAnyWorkerRunning()) return;
  const std::string folder = delDirPathCaption_;
  if (!IsAbsolute(folder)) {
    view_.ShowMessage("No have selected folder for the restored elements.");
    return;
  }
  if (!IsFolder(folder)) {
    view_.ShowMessage("The folder " + folder +
                      " does not exist (any more). Was its disk unplugged? Choose the output folder again in step 4.");
    return;
  }
  if (!ConfirmOutputOnSource(folder)) return;
  view_.SetStatusMessage({});
  // Cleared here, not on the worker, so that an Abort pressed right after
  // the start is never lost.
  state_.Progress.ClearAbort();
  state_.KeepFolders = keepFolders_;
  FreeDiskForWorker();
  idThreadComponent2_->Start();
  UpdateCommandStates();
}

bool MainForm::ConfirmOutputOnSource(const std::string& folder) {
  if (!state_.DeviceHandle || !setup_.outputLiesOnSource ||
      !setup_.outputLiesOnSource(PathFromUtf8(folder), *state_.DeviceHandle)) {
    return true;
  }
  return view_.Confirm("The folder " + folder + " lies on the disk being read (" + state_.DeviceHandle->Path() +
                       "). Writing there can overwrite the very files you want to restore.\n\nRestore into it all "
                       "the same?");
}

void MainForm::ListView2ColumnClick(int column) { view_.SortResultRows(column); }

void MainForm::CheckBox1Click(bool checked) { view_.SetAllResultRowsChecked(checked); }

// A row unticked by hand unticks "Check All", which then no longer tells the
// truth; the other rows keep their ticks.
void MainForm::RowTickChanged(bool checked) {
  if (checked || !view_.CheckAllTicked()) return;
  view_.SetCheckAll(false);
}

void MainForm::Timer1Timer() {
  if (++progressTick_ == kProgressTickWrap) progressTick_ = 0;
  const std::string text = state_.Progress.Text();
  view_.ShowProgress(!text.empty(), progressTick_, text);
  const std::string detail = state_.Progress.Detail();
  if (detail != shownDetail_) {
    shownDetail_ = detail;
    view_.ShowProgressDetail(detail);
  }
}

bool MainForm::MayClose() {
  return workersStopped_ || !idThreadComponent2_->IsRunning() ||
         view_.Confirm(
             "Files are being restored. Stop now and close Velmora? The file being written is not kept.");
}

void MainForm::StopWorkers() {
  if (workersStopped_) return;
  workersStopped_ = true;
  state_.Progress.RequestAbort();
  state_.Progress.RequestClose();
  handOver_.Close();
  previewWorker_->Idle();
  idThreadComponent1_->Stop();
  idThreadComponent2_->Stop();
  idThreadComponent3_->Stop();
  idThreadComponent4_->Stop();
}

}  // namespace velmora

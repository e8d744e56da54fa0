#include "app/window/main_form.h"

#include <algorithm>
#include <iostream>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include "app/core/file_system_listing.h"
#include "app/core/name_search_job.h"
#include "app/core/program_folder.h"
#include "app/core/recovery_job.h"
#include "app/core/scan_job.h"
#include "app/window/elided_label.h"
#include "app/window/font_choice.h"
#include "app/window/handed_over_controls.h"
#include "app/window/help_form.h"
#include "app/window/result_list_model.h"
#include "app/window/special_progress_bar.h"
#include "app/window/window_hand_over.h"
#include "app/window/window_placement.h"
#include "devices/drive_list.h"

namespace velmora {

namespace {

const QString kOutputFolderKey = QStringLiteral("DelDirPath->Caption");
const QString kNoFolderChosen = QStringLiteral("Choose");

// Column widths of the result list; 0 hides a column that still holds its texts.
constexpr int kColumnWidths[ResultList::kColumnCount] = {70, 380, 100, 0, 0, 0, 100, 100, 80, 200};
constexpr int kCellPadding = 16;

// A column's width: as the layout gives it, or wider where the font in use
// needs more for the caption or for a date.
int ColumnWidth(const QTreeView& list, int column) {
  int width = kColumnWidths[column];
  const QString caption = list.model()->headerData(column, Qt::Horizontal).toString();
  width = std::max(width, list.header()->fontMetrics().horizontalAdvance(caption) + kCellPadding);
  if (ResultList::ColumnText(column) == RowColumn::kCreated || ResultList::ColumnText(column) == RowColumn::kModified) {
    width = std::max(width, list.fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00  00:00")) + kCellPadding);
  }
  return width;
}

QString WithoutMnemonics(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

TFormMainF::TFormMainF(MainFormSetup setup, QWidget* parent)
    : QWidget(parent),
      setup_(std::move(setup)),
      settings_(setup_.settingsPath.toStdString(), setup_.settingsFoldersToMake, setup_.settingsOwner) {
  setObjectName(QStringLiteral("FormMainF"));
  setFont(TahomaFont(11));
  resize(kClientWidth, kClientHeight);
  ui_ = BuildMainFormControls(this);
  resultList_ = new ResultListModel(state_.ListView1, this);
  handOver_ = new WindowHandOver(this);
  workerControls_ = std::make_unique<HandedOverControls>(HandedOverControls::Window{
      *handOver_, ui_, *resultList_, state_.ListView1, fileSystems_, delDirPathCaption_,
      [this](const QString& report) { ShowFailureReportLater(report); }});
  SetUpResultList();
  SetDelDirPathCaption(kNoFolderChosen);
  CreateWorkers();
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(kTimerInterval);
  ConnectHandlers();
  FormCreate();
  FillDriveList({});
  for (const QString& image : setup_.diskImages) AddDiskImage(image);
  // The first source named on the command line is chosen already.
  if (!setup_.diskImages.isEmpty()) {
    const int first = AddDiskImage(setup_.diskImages.front());
    ui_.ComboBoxDevices->setCurrentIndex(first);
    ComboBoxDevicesChange(first);
  }
  timer1_->start();
  formHelpF_ = new TFormHelpF(this);
  // Focus starts on the step that waits for the user.
  (ui_.ComboBox1->count() > 0 ? static_cast<QWidget*>(ui_.ComboBox1) : ui_.SpeedButton1)->setFocus();
}

QSize TFormMainF::StepsMinimumSize() const {
  const QSize content = ui_.Content->minimumSizeHint().expandedTo(ui_.Content->minimumSize());
  return {content.width(), content.height() + ui_.StatusBar1->sizeHint().height()};
}

void TFormMainF::PlaceOnItsScreen() {
  const QScreen* shown = screen();
  if (shown == nullptr) return;
  // Until the window system has framed the window, room for a title bar and
  // borders is kept.
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  placedFrame_ = QMargins(border, title + border, border, border);
  const QMargins known = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  if (isVisible() && !known.isNull()) placedFrame_ = known;
  FitOnScreen(shown->availableGeometry(), placedFrame_);
  placed_ = true;
}

bool TFormMainF::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The first move or resize after the window system has framed the window:
  // fit it again with the frame it really has.
  const auto type = event->type();
  if (placed_ && !frameKnown_ && isVisible() && windowHandle() != nullptr &&
      (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose)) {
    const QMargins frame = windowHandle()->frameMargins();
    if (!frame.isNull()) {
      frameKnown_ = true;
      if (frame != placedFrame_) PlaceOnItsScreen();
    }
  }
  return handled;
}

void TFormMainF::FitOnScreen(const QRect& available, const QMargins& frame) {
  const WindowPlacement placement =
      PlaceWindow(available, QSize(kClientWidth, kClientHeight), StepsMinimumSize(), frame);
  setMinimumSize(placement.minimumClient);
  resize(placement.client);
  move(placement.frame.topLeft());
}

void TFormMainF::CreateWorkers() {
  // Once a worker's thread has ended, the command buttons are set anew.
  const auto finished = [this] { handOver_->Post([this] { UpdateCommandStates(); }); };
  idThreadComponent1_ = std::make_unique<WorkerComponent>([this](WorkerComponent& c) { IdThreadComponent1Run(c); },
                                                          finished);
  idThreadComponent2_ = std::make_unique<WorkerComponent>([this](WorkerComponent& c) { IdThreadComponent2Run(c); },
                                                          finished);
  idThreadComponent3_ = std::make_unique<WorkerComponent>([this](WorkerComponent& c) { IdThreadComponent3Run(c); },
                                                          finished);
}

TFormMainF::~TFormMainF() {
  StopWorkers();
  // The controls show the state below; they go first.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TFormMainF::SetUpResultList() {
  QTreeView* list = ui_.ListView2;
  list->setModel(resultList_);
  for (int column = 0; column < ResultList::kColumnCount; ++column) {
    if (kColumnWidths[column] == 0) {
      list->setColumnHidden(column, true);
    } else {
      list->header()->resizeSection(column, ColumnWidth(*list, column));
    }
  }
  const auto place = [this] { PlaceCheckAll(ui_); };
  connect(list->header(), &QHeaderView::sectionResized, this, place);
  connect(list->header(), &QHeaderView::geometriesChanged, this, place);
  connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
  PlaceCheckAll(ui_);
}

void TFormMainF::ConnectHandlers() {
  connect(ui_.ToolButton3, &QToolButton::clicked, this, &TFormMainF::ToolButton3Click);
  connect(ui_.ToolButton4, &QToolButton::clicked, this, &TFormMainF::ToolButton4Click);
  connect(ui_.ToolButton1, &QToolButton::clicked, this, &TFormMainF::ToolButton1Click);
  connect(ui_.SpeedButton1, &QPushButton::clicked, this, &TFormMainF::SpeedButton1Click);
  connect(ui_.ComboBoxDevices, &QComboBox::activated, this, &TFormMainF::ComboBoxDevicesChange);
  connect(ui_.ComboBox1, &QComboBox::currentIndexChanged, this, &TFormMainF::ComboBox1Change);
  connect(ui_.SpeedButton3, &QPushButton::clicked, this, &TFormMainF::SpeedButton3Click);
  connect(ui_.SpeedButton5, &QPushButton::clicked, this, &TFormMainF::SpeedButton5Click);
  connect(ui_.DelDirPath, &QPushButton::clicked, this, &TFormMainF::DelDirPathClick);
  connect(ui_.SpeedButton6, &QPushButton::clicked, this, &TFormMainF::SpeedButton6Click);
  connect(ui_.SpeedButton2, &QPushButton::clicked, this, &TFormMainF::SpeedButton2Click);
  connect(ui_.EditFileNameSearch, &QLineEdit::returnPressed, this, &TFormMainF::SpeedButton2Click);
  connect(ui_.SpeedButton4, &QPushButton::clicked, this, &TFormMainF::SpeedButton4Click);
  connect(ui_.ListView2->header(), &QHeaderView::sectionClicked, this, &TFormMainF::ListView2ColumnClick);
  connect(ui_.CheckBox1, &QCheckBox::toggled, this, &TFormMainF::CheckBox1Click);
  connect(resultList_, &ResultListModel::RowTickChanged, this, &TFormMainF::OnRowTickChanged);
  connect(timer1_, &QTimer::timeout, this, &TFormMainF::Timer1Timer);
}

// Start-up: the output folder from the settings file, the program's folder and
// the caption.
void TFormMainF::FormCreate() {
  const QString folder = ReadSetting(kOutputFolderKey);
  if (!folder.isEmpty()) SetDelDirPathCaption(folder);
  state_.ProgramFolder = FolderWithSeparator(setup_.programFolder.toStdString());
  setWindowTitle(QStringLiteral("Velmora 1.0.2"));
}

QString TFormMainF::ReadSetting(const QString& key) const {
  return QString::fromStdString(settings_.ReadSetting(key.toStdString()));
}

bool TFormMainF::WriteSetting(const QString& key, const QString& value) {
  if (settings_.WriteSetting(key.toStdString(), value.toStdString())) return true;
  setup_.prompts->ShowError(this, QStringLiteral("Unable to write to %1").arg(setup_.settingsPath));
  return false;
}

void TFormMainF::SetDelDirPathCaption(const QString& folder) {
  delDirPathCaption_ = folder;
  ui_.DelDirPath->setText(WithoutMnemonics(folder));
  // A long path is cut off by the button; its tooltip holds all of it.
  ui_.DelDirPath->setToolTip(folder == kNoFolderChosen ? QString() : folder);
}

void TFormMainF::DelDirPathClick() {
  const QString remembered = DelDirPathCaption();
  const QString start = QDir::isAbsolutePath(remembered) && QFileInfo(remembered).isDir() ? remembered : QString();
  const auto folder = setup_.prompts->ChooseFolder(this, QStringLiteral("Select directory"), start);
  if (!folder) return;
  SetDelDirPathCaption(*folder);
  WriteSetting(kOutputFolderKey, DelDirPathCaption());
}

void TFormMainF::ShowGuide(const QString& relativePath) {
  QString error;
  const QString base = setup_.guideBase.isEmpty() ? QString::fromStdString(state_.ProgramFolder) : setup_.guideBase;
  if (!formHelpF_->LoadDocument(base + relativePath, error)) {
    setup_.prompts->ShowError(this, error);
    return;
  }
  formHelpF_->ShowOverMainWindow();
}

void TFormMainF::ToolButton3Click() { ShowGuide(QStringLiteral("docs/help.rtf")); }
void TFormMainF::SpeedButton6Click() { ShowGuide(QStringLiteral("docs/search.rtf")); }
void TFormMainF::ToolButton4Click() { ShowGuide(QStringLiteral("docs/about.rtf")); }
void TFormMainF::ToolButton1Click() { close(); }

void TFormMainF::SpeedButton1Click() {
  if (IsAnyWorkerRunning()) return;
  ui_.SpeedButton1->setEnabled(false);
  ui_.ComboBoxDevices->setEnabled(false);
  std::vector<DeviceChoice> drives;
  for (const DriveItem& item : ListDrives(setup_.systemRoots)) {
    drives.push_back({DeviceChoice::Kind::kDrive, item.name, item.text});
  }
  FillDriveList(drives);
  // No drive is chosen now, so no file system of one either.
  ClearFileSystems();
  ForgetList();
  ui_.SpeedButton1->setEnabled(true);
  ui_.ComboBoxDevices->setEnabled(true);
  UpdateCommandStates();
}

// The drive list: the drives, then the disk images, then "Disk image…"; no
// item is chosen.
void TFormMainF::FillDriveList(const std::vector<DeviceChoice>& drives) {
  drives_ = drives;
  deviceChoices_ = drives;
  for (const QString& image : diskImages_) {
    deviceChoices_.push_back({DeviceChoice::Kind::kImage, image.toStdString(),
                              QStringLiteral("%1 (disk image)").arg(QFileInfo(image).fileName()).toStdString()});
  }
  deviceChoices_.push_back({DeviceChoice::Kind::kImageChooser, {}, "Disk image\u2026"});
  ui_.ComboBoxDevices->clear();
  for (const DeviceChoice& choice : deviceChoices_) ui_.ComboBoxDevices->addItem(QString::fromStdString(choice.text));
  ui_.ComboBoxDevices->setCurrentIndex(-1);
  chosenDevice_ = -1;
}

int TFormMainF::AddDiskImage(const QString& path) {
  const QString image = QFileInfo(path).absoluteFilePath();
  if (!diskImages_.contains(image)) {
    diskImages_.push_back(image);
    FillDriveList(drives_);
  }
  const auto found = std::find_if(deviceChoices_.begin(), deviceChoices_.end(), [&](const DeviceChoice& choice) {
    return choice.kind == DeviceChoice::Kind::kImage && choice.name == image.toStdString();
  });
  return static_cast<int>(found - deviceChoices_.begin());
}

void TFormMainF::ComboBoxDevicesChange(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= deviceChoices_.size() || IsAnyWorkerRunning()) return;
  if (deviceChoices_[static_cast<std::size_t>(index)].kind == DeviceChoice::Kind::kImageChooser) {
    const int before = chosenDevice_;
    const auto image = setup_.prompts->ChooseDiskImage(this);
    if (!image) {
      ui_.ComboBoxDevices->setCurrentIndex(before);
      return;
    }
    index = AddDiskImage(*image);
    ui_.ComboBoxDevices->setCurrentIndex(index);
  }
  chosenDevice_ = index;
  ForgetList();
  ListFileSystemsOf(deviceChoices_[static_cast<std::size_t>(index)]);
}

void TFormMainF::ComboBox1Change(int) {
  if (!IsAnyWorkerRunning()) ForgetList();
}

void TFormMainF::ClearFileSystems() {
  ui_.ComboBox1->clear();
  fileSystems_.clear();
}

void TFormMainF::ListFileSystemsOf(const DeviceChoice& device) {
  ClearFileSystems();
  const FileSystemListing listing =
      ListFileSystems(device, state_.PhysicalDriveName, std::cout, setup_.systemRoots);
  std::cout.flush();
  fileSystems_ = listing.items;
  for (std::size_t i = 0; i < fileSystems_.size(); ++i) {
    const QString text = QString::fromStdString(fileSystems_[i].ItemText());
    ui_.ComboBox1->addItem(text, static_cast<int>(i));
    ui_.ComboBox1->setItemData(static_cast<int>(i), text, Qt::ToolTipRole);
  }
  ui_.ComboBox1->setCurrentIndex(-1);
  ShowStatusMessage(QString::fromStdString(listing.problem));
}

void TFormMainF::ForgetList() {
  {
    const QSignalBlocker keepRowTicks(ui_.CheckBox1);
    ui_.CheckBox1->setChecked(false);
  }
  resultList_->Clear();
  state_.ListView1.Clear();
  state_.Drive.AttachDevice(nullptr);
  state_.DeviceHandle.reset();
  ui_.StatusPanel0->clear();
  ui_.StatusPanel1->clear();
  ui_.PanelAllFile->clear();
  ShowStatusMessage({});
}

bool TFormMainF::IsAnyWorkerRunning() const {
  return idThreadComponent1_->IsRunning() || idThreadComponent2_->IsRunning() || idThreadComponent3_->IsRunning();
}

// Scan, name search and recovery never run together: while one runs, the
// others' buttons are disabled (the recovery's own as well).
void TFormMainF::UpdateCommandStates() {
  const bool scanning = idThreadComponent1_->IsRunning();
  const bool recovering = idThreadComponent2_->IsRunning();
  const bool searching = idThreadComponent3_->IsRunning();
  // The workers use the chosen volume and its list: steps 1 and 2 wait.
  const bool idle = !scanning && !recovering && !searching;
  ui_.SpeedButton1->setEnabled(idle);
  ui_.ComboBoxDevices->setEnabled(idle);
  ui_.ComboBox1->setEnabled(idle);
  ui_.SpeedButton3->setEnabled(!searching && !recovering);
  ui_.SpeedButton2->setEnabled(!scanning && !recovering);
  ui_.SpeedButton4->setEnabled(!scanning && !searching && !recovering);
}

void TFormMainF::ShowStatusMessage(const QString& message) { ui_.StatusMessage->setText(message); }

void TFormMainF::SpeedButton3Click() {
  // A scan that runs keeps its rows: pressing again starts nothing.
  if (workersStopped_ || IsAnyWorkerRunning()) return;
  ShowStatusMessage({});
  // No count of an earlier list stands over the new, empty one.
  ui_.StatusPanel0->clear();
  ui_.StatusPanel1->clear();
  ui_.CheckBox1->setChecked(false);
  resultList_->Clear();
  state_.ListView1.Clear();
  idThreadComponent1_->Start();
  UpdateCommandStates();
}

void TFormMainF::SpeedButton5Click() { state_.Progress.RequestAbort(); }

void TFormMainF::SpeedButton2Click() {
  if (workersStopped_ || IsAnyWorkerRunning()) return;
  ShowStatusMessage({});
  ui_.CheckBox1->setChecked(false);
  idThreadComponent3_->Start();
  UpdateCommandStates();
}

void TFormMainF::SpeedButton4Click() {
  if (workersStopped_ || IsAnyWorkerRunning()) return;
  const QString folder = DelDirPathCaption();
  if (!QDir::isAbsolutePath(folder)) {
    setup_.prompts->ShowMessage(this, QStringLiteral("No have selected folder for the restored elements."));
    return;
  }
  if (!QFileInfo(folder).isDir()) {
    setup_.prompts->ShowMessage(
        this, QStringLiteral("The folder %1 does not exist (any more). Was its disk unplugged? Choose the output "
                             "folder again in step 4.")
                  .arg(folder));
    return;
  }
  if (!ConfirmOutputOnSource(folder)) return;
  ShowStatusMessage({});
  // Cleared here, not on the worker, so that an Abort pressed right after
  // the start is never lost.
  state_.Progress.ClearAbort();
  ui_.SpeedButton4->setEnabled(false);
  idThreadComponent2_->Start();
  UpdateCommandStates();
}

bool TFormMainF::ConfirmOutputOnSource(const QString& folder) {
  if (!state_.DeviceHandle || !setup_.outputLiesOnSource ||
      !setup_.outputLiesOnSource(folder.toStdString(), *state_.DeviceHandle)) {
    return true;
  }
  return setup_.prompts->Confirm(
      this, QStringLiteral("The folder %1 lies on the disk being read (%2). Writing there can overwrite the very "
                           "files you want to restore.\n\nRestore into it all the same?")
                .arg(folder, QString::fromStdString(state_.DeviceHandle->Path())));
}

void TFormMainF::ListView2ColumnClick(int column) { resultList_->SortBy(column); }

void TFormMainF::CheckBox1Click() { resultList_->SetAllChecked(ui_.CheckBox1->isChecked()); }

// A row unticked by hand unticks "Check All", which then no longer tells the
// truth; the other rows keep their ticks.
void TFormMainF::OnRowTickChanged(bool checked) {
  if (checked || !ui_.CheckBox1->isChecked()) return;
  const QSignalBlocker keepRowTicks(ui_.CheckBox1);
  ui_.CheckBox1->setChecked(false);
}

// The box opens from the event loop, after the worker's hand-over has
// returned: a hand-over must not run a dialog's loop of its own.
void TFormMainF::ShowFailureReportLater(const QString& report) {
  QMetaObject::invokeMethod(
      this, [this, report] { setup_.prompts->ShowError(this, report); }, Qt::QueuedConnection);
}

void TFormMainF::Timer1Timer() {
  if (++progressTick_ == kProgressTickWrap) progressTick_ = 0;
  const QString text = QString::fromStdString(state_.Progress.Text());
  ui_.JvSpecialProgress1->setVisible(!text.isEmpty());
  ui_.JvSpecialProgress1->SetPosition(progressTick_);
  ui_.JvSpecialProgress1->SetCaption(text);
}

void TFormMainF::IdThreadComponent1Run(WorkerComponent& sender) { ScanJob(state_, *workerControls_).Run(sender); }

void TFormMainF::IdThreadComponent2Run(WorkerComponent& sender) {
  RecoveryJob(state_, *workerControls_).Run(sender);
}

void TFormMainF::IdThreadComponent3Run(WorkerComponent& sender) {
  RunNameSearch(state_, *workerControls_, sender);
}

void TFormMainF::closeEvent(QCloseEvent* event) {
  if (!workersStopped_ && idThreadComponent2_->IsRunning() &&
      !setup_.prompts->Confirm(this, QStringLiteral("Files are being restored. Stop after the file in progress "
                                                    "and close Velmora?"))) {
    event->ignore();
    return;
  }
  // Gone from the screen at once, even when a scan is in the middle of loading
  // an MFT that cannot be interrupted.
  formHelpF_->hide();
  hide();
  StopWorkers();
  event->accept();
}

void TFormMainF::StopWorkers() {
  if (workersStopped_) return;
  workersStopped_ = true;
  state_.Progress.RequestAbort();
  handOver_->Close();
  idThreadComponent1_->Stop();
  idThreadComponent2_->Stop();
  idThreadComponent3_->Stop();
  timer1_->stop();
}

}  // namespace velmora

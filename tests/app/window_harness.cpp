/*
 * Builds the main window over a temporary program folder that holds copies of the guide documents,
 * with a RecordingPrompts object answering its dialogs, then works it as a user would: choose a
 * device or file system, click SpeedButton3, SpeedButton2 or SpeedButton4, and wait. Each wait
 * polls with QTest::qWaitFor, first for the PanelAllFile caption an action ends with, then until
 * no worker runs and the three buttons are enabled again. Restart builds a new window from the
 * same setup and the same settings path, so settings written before it are read back by the new
 * window.
 */
#include "window_harness.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "app/window/result_list_model.h"

namespace velmora::testing {

namespace {

// Both kinds of wait give up and return false once this much time has passed.
constexpr int kWaitMs = 60000;  // a bound for slow sanitizer builds, not a timing

}  // namespace

QString GuideSourceFolder() { return QStringLiteral(VELMORA_GUIDE_SOURCE_DIR); }

WindowHarness::WindowHarness(const QStringList& diskImages)
    : diskImages_(diskImages), prompts_(std::make_shared<RecordingPrompts>()) {
  // The guides are copied into docs/ under the temporary program folder, where the window looks
  // for them, so a test never reads the source tree's copies through the window.
  QDir(programFolder_.path()).mkdir(QStringLiteral("docs"));
  for (const char* guide : {"help.rtf", "search.rtf", "about.rtf"}) {
    QFile::copy(GuideSourceFolder() + QLatin1Char('/') + QLatin1String(guide),
                ProgramFolder() + QStringLiteral("docs/") + QLatin1String(guide));
  }
  // Fixed once here, so each window that MakeWindow builds, including after Restart, shares this
  // settings file.
  settingsPath_ = SettingsPath();
  MakeWindow();
}

// The destructor's body runs before any member is destroyed, so the window is gone before the
// temporary folders are removed.
WindowHarness::~WindowHarness() { window_.reset(); }

void WindowHarness::MakeWindow() {
  MainFormSetup setup;
  setup.programFolder = ProgramFolder();
  setup.settingsPath = settingsPath_;
  setup.diskImages = diskImages_;
  setup.prompts = prompts_;
  setup.systemRoots = systemRoots_;
  // The lambda copies outputOnSource_ when the window is built, so a later change to that flag
  // takes effect only after Restart.
  setup.outputLiesOnSource = [onSource = outputOnSource_](const std::filesystem::path&, const FileDevice&) {
    return onSource;
  };
  window_ = std::make_unique<TFormMainF>(std::move(setup));
  window_->show();
}

void WindowHarness::Restart() {
  // Closed first, so the window handles its close as it would for a user, before it is destroyed
  // and built again.
  window_->close();
  window_.reset();
  MakeWindow();
}

QString WindowHarness::NewOutputFolder() {
  // Each call gives a new numbered folder, out1 on the first call, then out2, and so on.
  const QString folder = outputRoot_.path() + QStringLiteral("/out%1").arg(++outputFolders_);
  QDir().mkpath(folder);
  return folder;
}

bool WindowHarness::ChooseDevice(const QString& itemText) {
  QComboBox* devices = Ui().ComboBoxDevices;
  for (int i = 0; i < devices->count(); ++i) {
    // A prefix match picks the first item that starts with the text.
    if (!devices->itemText(i).startsWith(itemText)) continue;
    devices->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice, so
    // the signal is emitted here.
    emit devices->activated(i);
    return true;
  }
  return false;
}

bool WindowHarness::ChooseFirstFileSystem() {
  // With no file systems the combo box is left as it is and false is returned.
  if (window_->FileSystems().empty()) return false;
  Ui().ComboBox1->setCurrentIndex(0);
  return true;
}

void WindowHarness::StartSearchForLostVolumes(bool deep) {
  // Set before the last item is chosen, so the answer is ready for any confirm-or-cancel prompt
  // that the choice raises.
  prompts_->confirmOrCancelAnswer = deep;
  Ui().ComboBox1->setCurrentIndex(Ui().ComboBox1->count() - 1);
}

bool WindowHarness::SearchForLostVolumes(bool deep) {
  StartSearchForLostVolumes(deep);
  return WaitUntilIdle();
}

bool WindowHarness::WaitUntilIdle() {
  return QTest::qWaitFor(
      [this] {
        return !window_->IsAnyWorkerRunning() && Ui().SpeedButton3->isEnabled() && Ui().SpeedButton2->isEnabled() &&
               Ui().SpeedButton4->isEnabled();
      },
      kWaitMs);
}

bool WindowHarness::WaitForPanelAllFile(const QString& caption) {
  // The && stops early, so when the caption never appears there is no idle wait, and the whole
  // call can take up to twice kWaitMs.
  return QTest::qWaitFor([&] { return PanelAllFileCaption() == caption; }, kWaitMs) && WaitUntilIdle();
}

bool WindowHarness::MakeSystemList(const QString& completion) {
  // Cleared first, so a caption left over from an earlier action cannot end the wait before this
  // one completes.
  Ui().PanelAllFile->clear();
  QTest::mouseClick(Ui().SpeedButton3, Qt::LeftButton);
  return WaitForPanelAllFile(completion);
}

void WindowHarness::ChooseOutputFolder(const QString& folder) {
  // Set before the click, so the folder prompt that DelDirPath opens returns this folder.
  prompts_->folderAnswer = folder;
  QTest::mouseClick(Ui().DelDirPath, Qt::LeftButton);
}

bool WindowHarness::SearchInNames(const QString& fragment) {
  Ui().EditFileNameSearch->setText(fragment);
  Ui().PanelAllFile->clear();
  QTest::mouseClick(Ui().SpeedButton2, Qt::LeftButton);
  return WaitForPanelAllFile(QStringLiteral("Searching completed."));
}

int WindowHarness::TickRowsNamed(const QString& name) {
  // As the list view does when the user clicks a row's tick box.
  QAbstractItemModel* model = Ui().ListView2->model();
  int ticked = 0;
  for (int row = 0; row < model->rowCount(); ++row) {
    // Names are compared exactly against column 1, and the tick is set in column 0; the count is 0
    // when no row matches.
    if (model->index(row, 1).data().toString() != name) continue;
    model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    ++ticked;
  }
  return ticked;
}

bool WindowHarness::Restore(const QString& completion) {
  Ui().PanelAllFile->clear();
  QTest::mouseClick(Ui().SpeedButton4, Qt::LeftButton);
  return WaitForPanelAllFile(completion);
}

QString WindowHarness::PanelAllFileCaption() const { return Ui().PanelAllFile->text(); }

QString WindowHarness::StatusPanel(int panel) const {
  // Any panel number other than 0 reads panel 1.
  return (panel == 0 ? Ui().StatusPanel0 : Ui().StatusPanel1)->text();
}

QString WindowHarness::StatusMessage() const { return Ui().StatusMessage->text(); }

QStringList WindowHarness::ResultNames() const {
  QStringList names;
  const ResultListModel& model = window_->ResultRows();
  for (int row = 0; row < model.rowCount(); ++row) names.push_back(model.Text(row, 1));
  return names;
}

void ScrollIntoView(const MainFormControls& ui, QWidget* control) {
  // Not ensureWidgetVisible: of a text box it shows only the cursor. The far
  // corner first, then the near one, of as much as the view can hold.
  const QRect place(control->mapTo(ui.Content, QPoint(0, 0)),
                    control->size().boundedTo(ui.ScrollArea->viewport()->size()));
  ui.ScrollArea->ensureVisible(place.x() + place.width(), place.y() + place.height(), 0, 0);
  ui.ScrollArea->ensureVisible(place.left(), place.top(), 0, 0);
  // Processed here, so the scroll has taken effect before the caller looks at the control or
  // clicks it.
  QApplication::processEvents();
}

}  // namespace velmora::testing

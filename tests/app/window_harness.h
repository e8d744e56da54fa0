#pragma once
#include <memory>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include "app/window/elided_label.h"
#include "app/window/main_form.h"
#include "recording_prompts.h"

namespace velmora::testing {

// A main window in a program folder of its own (a temporary folder with the
// guide documents in "docs"), with recording dialogs, and the steps a user
// takes in it. The waits return false when the window does not get there.
class WindowHarness {
 public:
  explicit WindowHarness(const QStringList& diskImages = {});
  ~WindowHarness();

  // A new window on the same program folder, as at the next start.
  void Restart();

  TFormMainF& Window() { return *window_; }
  const MainFormControls& Ui() const { return window_->Controls(); }
  RecordingPrompts& Prompts() { return *prompts_; }
  QString ProgramFolder() const { return programFolder_.path() + QLatin1Char('/'); }
  QString SettingsPath() const { return ProgramFolder() + QStringLiteral("Velmora.ini"); }
  void SetSettingsPath(const QString& path) { settingsPath_ = path; }
  // What the window is told of an output folder on the disk being read
  // (takes effect at the next Restart).
  void SetOutputLiesOnSource(bool onSource) { outputOnSource_ = onSource; }
  // Where the window finds the system's disks (takes effect at the next Restart).
  void SetSystemRoots(const SystemRoots& roots) { systemRoots_ = roots; }
  // A fresh folder for restored files.
  QString NewOutputFolder();

  // Step 1 and 2: chooses the drive-list item whose text starts with
  // `itemText`, then the first file system found on it.
  bool ChooseDevice(const QString& itemText);
  bool ChooseFirstFileSystem();
  // Step 2's last item, "Search for lost volumes…", answering the question
  // quick or deep with `deep`, to the end of the search.
  bool SearchForLostVolumes(bool deep);
  // Starts it and returns at once.
  void StartSearchForLostVolumes(bool deep);
  // Step 3 to the end of the scan, which must end with `completion`.
  bool MakeSystemList(const QString& completion = QStringLiteral("List of the files done."));
  // Step 4, through the folder chooser.
  void ChooseOutputFolder(const QString& folder);
  // Step 5 to "Searching completed.".
  bool SearchInNames(const QString& fragment);
  // Ticks the rows of the result list whose file name is `name`.
  int TickRowsNamed(const QString& name);
  // Step 6 to the end of the pass, which must end with `completion`.
  bool Restore(const QString& completion = QStringLiteral("Recovery completed."));

  // Waits until no worker runs and the command buttons are back.
  bool WaitUntilIdle();
  QString PanelAllFileCaption() const;
  QString StatusPanel(int panel) const;
  QString StatusMessage() const;
  QStringList ResultNames() const;

 private:
  void MakeWindow();
  bool WaitForPanelAllFile(const QString& caption);

  QTemporaryDir programFolder_;
  QTemporaryDir outputRoot_;
  int outputFolders_ = 0;
  QString settingsPath_;
  bool outputOnSource_ = false;
  SystemRoots systemRoots_;
  QStringList diskImages_;
  std::shared_ptr<RecordingPrompts> prompts_;
  std::unique_ptr<TFormMainF> window_;
};

// The folder of the guide documents in the source tree.
QString GuideSourceFolder();

// Scrolls the window's bands so that as much of `control` shows as fits.
void ScrollIntoView(const MainFormControls& ui, QWidget* control);

}  // namespace velmora::testing

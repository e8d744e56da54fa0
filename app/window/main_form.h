#pragma once
#include <memory>
#include <vector>

#include <QMargins>
#include <QRect>
#include <QString>
#include <QWidget>

#include "app/core/device_choice.h"
#include "app/core/file_system_choice.h"
#include "app/core/main_form_state.h"
#include "app/core/settings_file.h"
#include "app/core/worker_component.h"
#include "app/window/main_form_layout.h"
#include "app/window/main_form_setup.h"

class QTimer;

namespace velmora {

class HandedOverControls;
class ResultListModel;
class TFormHelpF;
class WindowHandOver;

// The main window: six numbered steps from a drive to restored files. Each
// user action runs its handler here on the window thread; the three long
// commands (scan, name search, recovery) run on worker components, one at a
// time, and reach the controls only through the window thread.
class TFormMainF : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 778;
  static constexpr int kClientHeight = 416;
  static constexpr int kTimerInterval = 50;  // ms
  static constexpr int kProgressTickWrap = 1000;

  explicit TFormMainF(MainFormSetup setup, QWidget* parent = nullptr);
  ~TFormMainF() override;

  const MainFormControls& Controls() const { return ui_; }
  const MainFormState& State() const { return state_; }
  MainFormState& State() { return state_; }
  const ResultListModel& ResultRows() const { return *resultList_; }
  TFormHelpF& FormHelpF() const { return *formHelpF_; }
  int ProgressTick() const { return progressTick_; }
  QString DelDirPathCaption() const { return delDirPathCaption_; }
  bool IsAnyWorkerRunning() const;
  const WorkerComponent& IdThreadComponent1() const { return *idThreadComponent1_; }
  const WorkerComponent& IdThreadComponent2() const { return *idThreadComponent2_; }
  const WorkerComponent& IdThreadComponent3() const { return *idThreadComponent3_; }

  // The smallest size, without the frame, at which every step is whole and
  // the list shows a few rows.
  QSize StepsMinimumSize() const;
  // Sizes and places the window on a screen's work area (`available`), with
  // the window system's `frame` around it: it never reaches past the work
  // area, and on a screen too small for the steps its content scrolls.
  void FitOnScreen(const QRect& available, const QMargins& frame);
  // FitOnScreen on the work area of the window's own screen, with the frame
  // the window system draws (an allowance for it until the window is shown);
  // once shown and framed, the window is fitted again if its frame reaches
  // past the work area.
  void PlaceOnItsScreen();

  QString ReadSetting(const QString& key) const;
  // False, after the error box, when the settings file cannot be written.
  bool WriteSetting(const QString& key, const QString& value);

 public slots:
  void FormCreate();
  void ToolButton3Click();
  void ToolButton4Click();
  void ToolButton1Click();
  void SpeedButton1Click();
  void ComboBoxDevicesChange(int index);
  void ComboBox1Change(int index);
  void SpeedButton3Click();
  void SpeedButton5Click();
  void DelDirPathClick();
  void SpeedButton6Click();
  void SpeedButton2Click();
  void SpeedButton4Click();
  void ListView2ColumnClick(int column);
  void CheckBox1Click();
  void Timer1Timer();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void IdThreadComponent1Run(WorkerComponent& sender);
  void IdThreadComponent2Run(WorkerComponent& sender);
  void IdThreadComponent3Run(WorkerComponent& sender);

  void CreateWorkers();
  void ConnectHandlers();
  void SetUpResultList();
  void ShowGuide(const QString& relativePath);
  void SetDelDirPathCaption(const QString& folder);
  void FillDriveList(const std::vector<DeviceChoice>& drives);
  int AddDiskImage(const QString& path);
  void ListFileSystemsOf(const DeviceChoice& device);
  void ClearFileSystems();
  // The list, its counts and the open volume belong to the file system they
  // were made from: when the choice in step 1 or 2 changes, they go.
  void ForgetList();
  void ShowFailureReportLater(const QString& report);
  void OnRowTickChanged(bool checked);
  bool ConfirmOutputOnSource(const QString& folder);
  void UpdateCommandStates();
  void ShowStatusMessage(const QString& message);
  // Aborts the scan and waits for every worker; afterwards no worker runs and
  // none can start.
  void StopWorkers();

  MainFormSetup setup_;
  SettingsFile settings_;
  MainFormState state_;
  MainFormControls ui_;
  ResultListModel* resultList_ = nullptr;
  TFormHelpF* formHelpF_ = nullptr;
  QTimer* timer1_ = nullptr;
  int progressTick_ = 0;
  QString delDirPathCaption_;
  std::vector<DeviceChoice> drives_;  // the drives listed last
  std::vector<DeviceChoice> deviceChoices_;  // the items of ComboBoxDevices
  QStringList diskImages_;
  int chosenDevice_ = -1;
  std::vector<FileSystemChoice> fileSystems_;  // the items of ComboBox1
  WindowHandOver* handOver_ = nullptr;
  std::unique_ptr<HandedOverControls> workerControls_;
  bool workersStopped_ = false;
  // Placement on the screen: whether PlaceOnItsScreen has run, the frame it
  // allowed for, and whether the window system's own frame is known.
  bool placed_ = false;
  QMargins placedFrame_;
  bool frameKnown_ = false;
  // Last, so that they are stopped before anything they use goes away.
  std::unique_ptr<WorkerComponent> idThreadComponent1_;  // scan
  std::unique_ptr<WorkerComponent> idThreadComponent2_;  // recovery
  std::unique_ptr<WorkerComponent> idThreadComponent3_;  // name search
};

}  // namespace velmora

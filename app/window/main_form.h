#pragma once
#include <memory>
#include <vector>

#include <QMargins>
#include <QRect>
#include <QString>
#include <QWidget>

#include "app/core/main_form.h"
#include "app/core/main_form_view.h"
#include "app/window/main_form_layout.h"
#include "app/window/main_form_setup.h"

class QTimer;

namespace velmora {

class ResultListModel;
class TFormHelpF;
class WindowHandOver;

// The main window in Qt: six numbered steps from a drive to restored files.
// Its logic is the core's MainForm; this class draws it: it builds the
// controls, passes each user action to the MainForm's handler, and shows
// what the MainForm asks for (MainFormView).
class TFormMainF : public QWidget, private MainFormView {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = MainWindowPlan::kClientWidth;
  static constexpr int kClientHeight = MainWindowPlan::kClientHeight;
  static constexpr int kTimerInterval = MainForm::kTimerInterval;  // ms
  static constexpr int kProgressTickWrap = MainForm::kProgressTickWrap;

  explicit TFormMainF(MainFormSetup setup, QWidget* parent = nullptr);
  ~TFormMainF() override;

  const MainFormControls& Controls() const { return ui_; }
  const MainFormState& State() const { return form_->State(); }
  MainFormState& State() { return form_->State(); }
  const ResultListModel& ResultRows() const { return *resultList_; }
  TFormHelpF& FormHelpF() const { return *formHelpF_; }
  int ProgressTick() const { return form_->ProgressTick(); }
  QString DelDirPathCaption() const { return QString::fromStdString(form_->DelDirPathCaption()); }
  bool IsAnyWorkerRunning() const { return form_->IsAnyWorkerRunning(); }
  const WorkerComponent& IdThreadComponent1() const { return form_->IdThreadComponent1(); }
  const WorkerComponent& IdThreadComponent2() const { return form_->IdThreadComponent2(); }
  const WorkerComponent& IdThreadComponent3() const { return form_->IdThreadComponent3(); }
  const WorkerComponent& IdThreadComponent4() const { return form_->IdThreadComponent4(); }
  const std::vector<FileSystemChoice>& FileSystems() const { return form_->FileSystems(); }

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
  void FormCreate() { form_->FormCreate(); }
  void ToolButton3Click() { form_->ToolButton3Click(); }
  void ToolButton4Click() { form_->ToolButton4Click(); }
  void ToolButton1Click() { form_->ToolButton1Click(); }
  void SpeedButton1Click() { form_->SpeedButton1Click(); }
  void ComboBoxDevicesChange(int index) { form_->ComboBoxDevicesChange(index); }
  void ComboBox1Change(int) { form_->ComboBox1Change(); }
  void SpeedButton3Click() { form_->SpeedButton3Click(); }
  void SpeedButton5Click() { form_->SpeedButton5Click(); }
  void DelDirPathClick() { form_->DelDirPathClick(); }
  void SpeedButton6Click() { form_->SpeedButton6Click(); }
  void SpeedButton2Click() { form_->SpeedButton2Click(); }
  void SpeedButton4Click() { form_->SpeedButton4Click(); }
  void ListView2ColumnClick(int column) { form_->ListView2ColumnClick(column); }
  void CheckBox1Click();
  void Timer1Timer() { form_->Timer1Timer(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  // Space and Enter on the list's focused row tick or untick it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // MainFormView: what the logic shows and reads.
  void SetCaption(const std::string& caption) override;
  void CloseWindow() override;
  void FocusFirst(FirstFocus focus) override;
  void SetDriveItems(const std::vector<std::string>& texts) override;
  void ChooseDriveItem(int index) override;
  void SetFileSystemItems(const std::vector<std::string>& texts) override;
  int ChosenFileSystem() const override;
  void ChooseFileSystemItem(int index) override;
  void ShowOutputFolder(const std::string& caption, const std::string& tooltip) override;
  std::string SearchText() const override;
  void ShowKeepFolders(bool checked) override;
  const ResultList& ShownRows() const override;
  void ClearResultRows() override;
  void AppendResultRows(const std::vector<std::size_t>& masterIndexes) override;
  void SetAllResultRowsChecked(bool checked) override;
  void SortResultRows(int column) override;
  void SetResultListEnabled(bool enabled) override;
  bool CheckAllTicked() const override;
  bool DeepListingTicked() const override;
  void ShowPreview(const RowPreview& preview) override;
  bool CarveTicked() const override;
  void SetCheckAll(bool checked) override;
  void SetStatusPanels(const std::optional<std::string>& panel0, const std::optional<std::string>& panel1) override;
  void SetStatusMessage(const std::string& message) override;
  void SetPanelAllFile(const std::string& caption) override;
  void ShowProgress(bool visible, int position, const std::string& caption) override;
  void ShowProgressDetail(const std::string& detail) override;
  void SetCommandStates(const CommandStates& states) override;
  void LoadGuide(const std::string& rtf) override;
  void ShowGuide() override;
  void ShowError(const std::string& text) override;
  void ShowErrorLater(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  bool Confirm(const std::string& question) override;
  std::optional<bool> ConfirmOrCancel(const std::string& question) override;
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;
  std::optional<std::string> ChooseDiskImage() override;

  void ConnectHandlers();
  void SetUpResultList();
  // Ticks or unticks the list's focused row, as a click on its box does.
  void ToggleFocusedRow();

  MainFormSetup setup_;
  MainFormControls ui_;
  ResultListModel* resultList_ = nullptr;
  TFormHelpF* formHelpF_ = nullptr;
  QTimer* timer1_ = nullptr;
  WindowHandOver* handOver_ = nullptr;
  // Placement on the screen: whether PlaceOnItsScreen has run, the frame it
  // allowed for, and whether the window system's own frame is known.
  bool placed_ = false;
  QMargins placedFrame_;
  bool frameKnown_ = false;
  // Last, so that its workers are stopped before anything they use goes away.
  std::unique_ptr<MainForm> form_;
};

}  // namespace velmora

#pragma once
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/core/layout/window_placement.h"
#include "app/core/main_form.h"
#include "app/core/main_form_view.h"
#include "app/core/results/result_list.h"
#include "app/core/workers/hand_over_queue.h"
#include "app/win32/help_window.h"
#include "app/win32/main_window_layout.h"
#include "app/win32/preview_pane.h"
#include "app/win32/result_list_view.h"

#include <windows.h>

namespace velmora::win32 {

class WindowReport;

// The main window in plain Win32: six numbered steps from a drive to
// restored files. Its logic is the core's MainForm; this class draws it: it
// builds the controls, passes each user action to the MainForm's handler,
// and shows what the MainForm asks for (MainFormView). The workers' changes
// reach it as a message posted to the window.
class TFormMainF final : private MainFormView {
 public:
  static constexpr int kClientWidth = MainWindowPlan::kClientWidth;
  static constexpr int kClientHeight = MainWindowPlan::kClientHeight;
  // The height at which every step is whole and the list shows a few rows.
  static constexpr int kMinimumHeight = MainWindowPlan::kListTop + MainWindowPlan::kListMinimumHeight +
                                        MainWindowPlan::kListMargin + MainWindowPlan::kStatusBarHeight;

  // Registers the window classes once, after the common controls and the
  // RichEdit library are loaded.
  static void RegisterClasses(HINSTANCE instance);

  // Makes the window, hidden, and starts its logic.
  TFormMainF(MainForm::Setup setup, HINSTANCE instance);
  ~TFormMainF() override;
  TFormMainF(const TFormMainF&) = delete;
  TFormMainF& operator=(const TFormMainF&) = delete;

  HWND Window() const { return window_; }
  // Shows the window centred on its screen's work area.
  void Show();
  // The keyboard a dialog has (Tab, Enter, Escape) for both windows; true
  // when `message` was taken.
  bool TranslateDialogKeys(MSG& message);
  // Called at each tick of Timer1, after the logic's own: the test build's
  // self-test (WindowReport) runs there.
  void OnTimer1(std::function<void()> tick) { timer1Tick_ = std::move(tick); }

 private:
  friend class WindowReport;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCreate();
  void OnCommand(int id, int code, HWND control);
  void OnChoiceList(int id, int code, HWND list);
  bool OnNotify(const NMHDR& header, LRESULT& result);
  LRESULT OnToolBarDraw(NMTBCUSTOMDRAW& draw) const;
  void OnDrawItem(const DRAWITEMSTRUCT& item) const;
  void DrawButton(const DRAWITEMSTRUCT& item) const;
  void DrawChoiceItem(const DRAWITEMSTRUCT& item) const;
  void DrawStatusPart(const DRAWITEMSTRUCT& item) const;
  LRESULT OnControlColor(HDC dc, HWND control) const;
  void OnClose();
  void OnDpiChanged(int dpi, const RECT& suggested);
  void OnMinMaxInfo(MINMAXINFO& info) const;
  void RunDeferredErrors();
  void LayOut();
  void PlaceCheckAll();
  void ClickFocusedButton();
  void FillChoiceList(HWND list, const std::vector<std::string>& texts) const;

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
  const ResultList& ShownRows() const override { return rows_; }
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

  HINSTANCE instance_;
  HWND window_ = nullptr;
  int dpi_ = USER_DEFAULT_SCREEN_DPI;
  PixelSize minimumClient_;  // as placed on its screen; none before
  MainWindowControls ui_;
  HWND tooltips_ = nullptr;
  HWND hotButton_ = nullptr;  // the button under the mouse
  HWND focusFirst_ = nullptr;
  bool choiceListDropped_ = false;
  std::array<std::wstring, 3> statusTexts_;  // panel 0, panel 1, the message
  std::wstring progressDetail_;               // shown over the message while not empty
  std::deque<std::string> deferredErrors_;
  ResultList rows_;  // ListView2's rows
  std::unique_ptr<ResultListView> list_;
  std::unique_ptr<PreviewPane> preview_;
  std::unique_ptr<TFormHelpF> help_;
  HandOverQueue handOver_;
  std::function<void()> timer1Tick_;
  // After what it uses: its workers are stopped before anything else goes.
  std::unique_ptr<MainForm> form_;
};

}  // namespace velmora::win32

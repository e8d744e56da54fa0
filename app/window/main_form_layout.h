#pragma once
#include "app/core/layout/main_window_plan.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSize;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTreeView;
class QWidget;

namespace velmora {

class ElidedLabel;
class PreviewPanel;
class SpecialProgressBar;

// The controls of the main window, by the names the window's layout gives
// them (each is also the control's object name).
struct MainFormControls {
  // The bands above the list lie on Content, which scrolls when the window
  // is smaller than the steps need.
  QScrollArea* ScrollArea = nullptr;
  QWidget* Content = nullptr;
  // Toolbar band.
  QFrame* Panel1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolButton3 = nullptr;  // "Restore Guide"
  QToolButton* ToolButton4 = nullptr;  // "About"
  QToolButton* ToolButton1 = nullptr;  // "Close Program and Exit"
  // Steps 1 to 3.
  QFrame* Panel2 = nullptr;
  QPushButton* SpeedButton1 = nullptr;  // "List drivers "
  QComboBox* ComboBoxDevices = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* SpeedButton3 = nullptr;  // "Making system list"
  QPushButton* SpeedButton5 = nullptr;  // "Abort list-making"
  // Step 4.
  QFrame* Panel3 = nullptr;
  QPushButton* DelDirPath = nullptr;
  // Under step 3, beside step 4's caption: the deep listing's option.
  QCheckBox* CheckBoxDeepListing = nullptr;
  // Below step 4's folder: the content search's option.
  QCheckBox* CheckBoxCarve = nullptr;
  // Status line, steps 5 and 6.
  QFrame* Panel4 = nullptr;
  ElidedLabel* PanelAllFile = nullptr;
  SpecialProgressBar* JvSpecialProgress1 = nullptr;
  QFrame* Panel5 = nullptr;
  QLineEdit* EditFileNameSearch = nullptr;
  QPushButton* SpeedButton2 = nullptr;  // "Search in names"
  QPushButton* SpeedButton6 = nullptr;  // help on searching
  QPushButton* SpeedButton4 = nullptr;  // "Restoring selected files in the selected directory"
  QCheckBox* CheckBoxKeepFolders = nullptr;  // "Keep folder structure", beside step 6's button
  // Below the bands, with the height they leave: the result list and the preview.
  QFrame* PanelList = nullptr;
  QTreeView* ListView2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // "Check All", over the tick column's header
  PreviewPanel* PanelPreview = nullptr;  // right of the list: the chosen row's contents
  // Status bar: two panels and, beside them, problems and outcomes in plain words.
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  // How far the running scan has got; empty while none runs.
  QLabel* StatusProgress = nullptr;
  ElidedLabel* StatusMessage = nullptr;
};

// The smallest area at which every step is whole and the list still shows a
// few rows: the steps' bands are laid out for this width.
inline constexpr int kStepsWidth = MainWindowPlan::kStepsWidth;
inline constexpr int kListMinimumHeight = MainWindowPlan::kListMinimumHeight;

// Builds the main window's controls on `form` from the window's plan
// (MainWindowPlan), from top to bottom, and sets the Tab order to follow the
// steps.
MainFormControls BuildMainFormControls(QWidget* form);

// Gives the bands' scroll area the height the plan allows for a client area
// of `client`, so that the list below keeps the rest.
void FitBandsView(const MainFormControls& controls, QSize client);

// Keeps "Check All" over the tick column's header cell.
void PlaceCheckAll(const MainFormControls& controls);

}  // namespace velmora

#pragma once
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

namespace velmora::win32 {

// The command identifiers of the main window's controls.
enum ControlId : int {
  kToolButton3 = 1001,  // "Restore Guide"
  kToolButton4,         // "About"
  kToolButton1,         // "Close Program and Exit"
  kToolBar1,
  kLabel2,
  kLabel1,
  kSpeedButton1,  // "List drivers "
  kComboBoxDevices,
  kLabel4,
  kLabel3,
  kLabel5,
  kComboBox1,
  kLabel6,
  kLabel7,
  kSpeedButton3,  // "Making system list"
  kSpeedButton5,  // "Abort list-making"
  kLabel9,
  kLabel10,
  kDelDirPath,
  kJvSpecialProgress1,
  kPanelAllFile,
  kLabel11,
  kLabel13,
  kEditFileNameSearch,
  kSpeedButton2,  // "Search in names"
  kSpeedButton6,  // help on searching
  kLabel12,
  kLabel8,
  kSpeedButton4,  // "Restoring selected files in the selected directory"
  kCheckBoxKeepFolders,  // "Keep folder structure"
  kCheckBox1,     // "Check All"
  kListView2,
  kStatusBar1,
  kCheckBoxDeepListing,  // "Also search the free space for older file records (slow)"
};

// The controls of the main window, by the names the window's layout gives
// them. Panel1 to Panel5 and the bars Shape1 to Shape3 are not windows of
// their own: the main window paints them.
struct MainWindowControls {
  HWND ToolBar1 = nullptr;
  HWND SpeedButton1 = nullptr;
  HWND ComboBoxDevices = nullptr;
  HWND ComboBox1 = nullptr;
  HWND SpeedButton3 = nullptr;
  HWND SpeedButton5 = nullptr;
  HWND DelDirPath = nullptr;
  HWND CheckBoxDeepListing = nullptr;  // under step 3, beside step 4's caption
  HWND JvSpecialProgress1 = nullptr;
  HWND PanelAllFile = nullptr;
  HWND EditFileNameSearch = nullptr;
  HWND SpeedButton2 = nullptr;
  HWND SpeedButton6 = nullptr;
  HWND SpeedButton4 = nullptr;
  HWND CheckBoxKeepFolders = nullptr;
  HWND CheckBox1 = nullptr;
  HWND ListView2 = nullptr;  // made by ResultListView
  HWND StatusBar1 = nullptr;
};

// A control with its name, for the window's report.
struct NamedControl {
  std::string name;
  HWND window;
};

// Heights and places of the bands, in pixels at 96 dots per inch.
struct MainWindowBands {
  static constexpr int kToolBar = 28;       // Panel1
  static constexpr int kSteps = 97;         // Panel2
  static constexpr int kFolder = 41;        // Panel3
  static constexpr int kStatusLine = 24;    // PanelAllFile
  static constexpr int kSearch = 48;        // Panel5
  static constexpr int kStatusBar = 20;     // StatusBar1
  static constexpr int kListMargin = 3;
  static constexpr int kBarWidth = 3;
  // Where the result list begins: below the bands and the status line.
  static constexpr int kListTop = kToolBar + kSteps + kFolder + kStatusLine + kSearch + kListMargin;
  // The width at which every step is whole.
  static constexpr int kStepsWidth = 778;
  // Room beside a toolbar button's caption, both sides together.
  static constexpr int kToolCaptionPadding = 12;
};

// Makes every control of the main window except the result list, which is
// made between "Check All" and the status bar (`makeList`) so that it lies
// below "Check All" and after it in the Tab order.
MainWindowControls BuildMainWindowControls(HWND form, HINSTANCE instance, const std::function<HWND()>& makeList);

// Places and sizes the controls for a client area of `width` × `height`
// pixels at `dpi`, and gives them their fonts.
void LayOutMainWindow(const MainWindowControls& controls, HWND form, int width, int height, int dpi);

// Paints what is not a control: the bands' background, the bars between the
// steps' columns and the text box's border.
void PaintMainWindowBands(const MainWindowControls& controls, HWND form, HDC dc, int dpi);

// The buttons and separators of ToolBar1, in order; a separator's id is 0.
struct ToolButton {
  int id;
  std::string name;
  std::string caption;
};
std::vector<ToolButton> ToolButtons();

// Every control that has a name in the layout, in the layout's order.
std::vector<NamedControl> NamedControls(const MainWindowControls& controls, HWND form);

}  // namespace velmora::win32

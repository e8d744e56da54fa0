#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/core/layout/main_window_plan.h"

#include <windows.h>

namespace velmora::win32 {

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
  HWND CheckBoxCarve = nullptr;        // below step 4's folder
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

// Makes every control of the main window, the steps' ones from the window's
// plan (MainWindowPlan). The result list is made between "Check All" and the
// status bar (`makeList`), so that it lies below "Check All" and after it in
// the Tab order.
MainWindowControls BuildMainWindowControls(HWND form, HINSTANCE instance, const std::function<HWND()>& makeList);

// Places and sizes the controls for a client area of `width` × `height`
// pixels at `dpi`, and gives them their fonts.
void LayOutMainWindow(const MainWindowControls& controls, HWND form, int width, int height, int dpi);

// Paints what is not a control: the bands' background, the bars between the
// steps' columns and the text box's border.
void PaintMainWindowBands(const MainWindowControls& controls, HWND form, HDC dc, int dpi);

// Every control that has a name in the layout, in the layout's order.
std::vector<NamedControl> NamedControls(const MainWindowControls& controls, HWND form);

}  // namespace velmora::win32

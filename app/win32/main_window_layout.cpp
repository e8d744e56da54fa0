#include "app/win32/main_window_layout.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "app/core/layout/lavender_palette.h"
#include "app/win32/font_choice.h"
#include "app/win32/lavender_theme.h"
#include "app/win32/special_progress_bar.h"
#include "app/win32/window_text.h"
#include "platform/win32/wide_text.h"

#include <commctrl.h>

namespace velmora::win32 {

namespace {

using Bands = MainWindowBands;

constexpr int kFontHeight = 11;
constexpr int kStepFontHeight = 21;
constexpr int kStatusFontHeight = 12;
constexpr int kControlHeight = 21;
constexpr int kChoiceListDropHeight = 240;
constexpr int kToolButtonWidth = 118;
constexpr int kToolSeparatorWidth = 8;
constexpr int kProgressMargins[4] = {10, 3, 3, 3};  // left, top, right, bottom
constexpr int kHintEnd = 290 - 2;  // the search hint ends before the question-mark button

enum class Band { kSteps, kFolder, kSearch };
enum class Kind { kLabel, kWrappedLabel, kStrongLabel, kStepLabel, kButton, kFolderButton, kPictureButton, kChoiceList,
                  kTextBox, kCheckBox };

// One control of the layout: where it lies within its band (pixels at 96
// dots per inch; a width or height of 0 takes the caption's size).
struct ControlPlan {
  int id;
  const char* name;
  Kind kind;
  Band band;
  RECT place;  // left, top, width, height
  const char* caption;
};

constexpr ControlPlan kControls[] = {
    {kLabel2, "Label2", Kind::kStepLabel, Band::kSteps, {8, 6, 0, 0}, "1;"},
    {kLabel1, "Label1", Kind::kStrongLabel, Band::kSteps, {32, 6, 236, 56},
     "Choose the drive where you want to restore the deleted files"},
    {kSpeedButton1, "SpeedButton1", Kind::kButton, Band::kSteps, {8, 66, 129, kControlHeight}, "List drivers "},
    {kComboBoxDevices, "ComboBoxDevices", Kind::kChoiceList, Band::kSteps, {152, 66, 145, kControlHeight}, ""},
    {kLabel4, "Label4", Kind::kStepLabel, Band::kSteps, {325, 6, 0, 0}, "2;"},
    {kLabel3, "Label3", Kind::kWrappedLabel, Band::kSteps, {354, 6, 188, 44},
     "Choose the file system from which you want to restore the deleted files."},
    {kLabel5, "Label5", Kind::kLabel, Band::kSteps, {360, 52, 0, 0}, "Possible file systems"},
    {kComboBox1, "ComboBox1", Kind::kChoiceList, Band::kSteps, {360, 66, 145, kControlHeight}, ""},
    {kLabel6, "Label6", Kind::kStepLabel, Band::kSteps, {577, 6, 0, 0}, "3;"},
    {kLabel7, "Label7", Kind::kWrappedLabel, Band::kSteps, {609, 5, 166, 52}, "Starting a search for deleted files"},
    {kSpeedButton3, "SpeedButton3", Kind::kButton, Band::kSteps, {592, 45, 161, kControlHeight}, "Making system list"},
    {kSpeedButton5, "SpeedButton5", Kind::kButton, Band::kSteps, {592, 70, 161, kControlHeight}, "Abort list-making"},
    {kLabel9, "Label9", Kind::kStepLabel, Band::kFolder, {8, 6, 0, 0}, "4;"},
    {kLabel10, "Label10", Kind::kLabel, Band::kFolder, {36, 0, 0, 0},
     "Choose the directory where the recovered files should be saved."},
    {kDelDirPath, "DelDirPath", Kind::kFolderButton, Band::kFolder, {36, 15, 725, 22}, "Choose"},
    {kCheckBoxDeepListing, "CheckBoxDeepListing", Kind::kCheckBox, Band::kFolder, {430, 0, 331, 15},
     "Also search the free space for older file records (slow)"},
    {kLabel11, "Label11", Kind::kStepLabel, Band::kSearch, {8, 6, 0, 0}, "5;"},
    {kLabel13, "Label13", Kind::kLabel, Band::kSearch, {35, 6, 0, 0},
     "ex: extension: .doc or word fragments: business"},
    {kEditFileNameSearch, "EditFileNameSearch", Kind::kTextBox, Band::kSearch, {51, 23, 149, kControlHeight}, ""},
    {kSpeedButton2, "SpeedButton2", Kind::kButton, Band::kSearch, {207, 23, 103, 22}, "Search in names"},
    {kSpeedButton6, "SpeedButton6", Kind::kPictureButton, Band::kSearch, {290, 1, 23, kControlHeight}, ""},
    {kLabel12, "Label12", Kind::kStepLabel, Band::kSearch, {325, 6, 0, 0}, "6;"},
    {kLabel8, "Label8", Kind::kLabel, Band::kSearch, {359, 6, 0, 0}, "Recover deleted files from selected folder"},
    {kSpeedButton4, "SpeedButton4", Kind::kButton, Band::kSearch, {359, 23, 242, 22},
     "Restoring selected files in the selected directory"},
    {kCheckBoxKeepFolders, "CheckBoxKeepFolders", Kind::kCheckBox, Band::kSearch, {609, 25, 160, 17},
     "Keep folder structure"},
};

struct ToolButtonPlan {
  int id;  // 0 for a separator
  const char* name;
  const char* caption;
};

constexpr ToolButtonPlan kTools[] = {
    {0, "ToolButton6", ""},
    {kToolButton3, "ToolButton3", "Restore Guide"},
    {0, "ToolButton5", ""},
    {kToolButton4, "ToolButton4", "About"},
    {0, "ToolButton8", ""},
    {kToolButton1, "ToolButton1", "Close Program and Exit"},
    {0, "ToolButton10", ""},
};

int BandTop(Band band) {
  switch (band) {
    case Band::kSteps: return Bands::kToolBar;
    case Band::kFolder: return Bands::kToolBar + Bands::kSteps;
    case Band::kSearch: return Bands::kToolBar + Bands::kSteps + Bands::kFolder + Bands::kStatusLine;
  }
  return 0;
}

HWND Control(HWND form, int id) { return ::GetDlgItem(form, id); }

HWND Make(HWND form, HINSTANCE instance, const wchar_t* windowClass, const std::wstring& caption, DWORD style, int id,
          DWORD extendedStyle = 0) {
  return ::CreateWindowExW(extendedStyle, windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

HWND MakeControl(HWND form, HINSTANCE instance, const ControlPlan& plan) {
  const std::wstring caption = WideFromUtf8(plan.caption);
  switch (plan.kind) {
    case Kind::kLabel:
    case Kind::kStepLabel:
      return Make(form, instance, WC_STATICW, caption, SS_LEFTNOWORDWRAP | SS_NOPREFIX, plan.id);
    case Kind::kWrappedLabel:
    case Kind::kStrongLabel:
      return Make(form, instance, WC_STATICW, caption, SS_LEFT | SS_NOPREFIX, plan.id);
    case Kind::kButton:
    case Kind::kFolderButton:
    case Kind::kPictureButton:
      return Make(form, instance, WC_BUTTONW, caption, WS_TABSTOP | BS_OWNERDRAW, plan.id);
    case Kind::kChoiceList:
      return Make(form, instance, WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                  plan.id);
    case Kind::kTextBox:
      return Make(form, instance, WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL, plan.id);
    case Kind::kCheckBox:
      return Make(form, instance, WC_BUTTONW, caption, WS_TABSTOP | BS_AUTOCHECKBOX, plan.id);
  }
  return nullptr;
}

HWND MakeToolBar(HWND form, HINSTANCE instance) {
  const HWND bar = Make(form, instance, TOOLBARCLASSNAMEW, L"",
                        WS_TABSTOP | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NODIVIDER | CCS_NORESIZE |
                            CCS_NOPARENTALIGN,
                        kToolBar1);
  ::SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ::SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  for (const ToolButtonPlan& tool : kTools) {
    // The toolbar copies the caption when the button is added.
    const std::wstring caption = WideFromUtf8(tool.caption);
    TBBUTTON button{};
    if (tool.id == 0) {
      button.iBitmap = kToolSeparatorWidth;
      button.fsStyle = BTNS_SEP;
    } else {
      button.iBitmap = I_IMAGENONE;
      button.idCommand = tool.id;
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = BTNS_BUTTON | BTNS_SHOWTEXT | BTNS_NOPREFIX;
      button.iString = reinterpret_cast<INT_PTR>(caption.c_str());
    }
    ::SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
  }
  return bar;
}

HWND MakeStatusBar(HWND form, HINSTANCE instance) {
  const HWND bar = Make(form, instance, STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP | SBARS_TOOLTIPS | CCS_NOPARENTALIGN |
                                                                   CCS_NORESIZE | CCS_NODIVIDER,
                        kStatusBar1);
  return bar;
}

SIZE TextSize(HWND control, HFONT font, const std::wstring& text) {
  const HDC dc = ::GetDC(control);
  const HGDIOBJ before = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, before);
  ::ReleaseDC(control, dc);
  return size;
}


void Place(HWND control, int left, int top, int width, int height) {
  ::SetWindowPos(control, nullptr, left, top, std::max(0, width), std::max(0, height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT FontFor(const ControlPlan& plan, HWND control, int dpi) {
  switch (plan.kind) {
    case Kind::kStepLabel:
      return TahomaFont(kStepFontHeight, dpi);
    case Kind::kButton:
      return TahomaFontToFit(kFontHeight, dpi, WideFromUtf8(plan.caption), Scaled(plan.place.right - 12, dpi));
    case Kind::kCheckBox:  // the box itself takes about a button's padding twice
      return TahomaFontToFit(kFontHeight, dpi, WideFromUtf8(plan.caption), Scaled(plan.place.right - 24, dpi));
    default:
      break;
  }
  if (plan.id == kLabel13) {
    return TahomaFontToFit(kFontHeight, dpi, WindowText(control), Scaled(kHintEnd - plan.place.left, dpi));
  }
  return TahomaFont(kFontHeight, dpi);
}

void LayOutControl(const ControlPlan& plan, HWND control, int dpi) {
  const HFONT font = FontFor(plan, control, dpi);
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  int width = Scaled(plan.place.right, dpi);
  int height = Scaled(plan.place.bottom, dpi);
  if (width == 0 || height == 0) {
    const SIZE size = TextSize(control, font, WindowText(control));
    if (width == 0) width = size.cx + 1;
    if (height == 0) height = size.cy;
  }
  const int left = Scaled(plan.place.left, dpi);
  const int top = Scaled(BandTop(plan.band) + plan.place.top, dpi);
  switch (plan.kind) {
    case Kind::kChoiceList:
      Place(control, left, top, width, Scaled(kChoiceListDropHeight, dpi));
      // The closed list as high as the other controls of its row.
      ::SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height - Scaled(6, dpi));
      break;
    case Kind::kTextBox:  // inside the border that the window paints
      Place(control, left + 1, top + 1, width - 2, height - 2);
      break;
    default:
      Place(control, left, top, width, height);
      break;
  }
  ::InvalidateRect(control, nullptr, TRUE);
}

void LayOutToolBar(HWND bar, int width, int dpi) {
  ::SendMessageW(bar, WM_SETFONT, reinterpret_cast<WPARAM>(TahomaFont(kFontHeight, dpi)), FALSE);
  const int buttonWidth = Scaled(kToolButtonWidth, dpi);
  ::SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonWidth, Scaled(kControlHeight, dpi)));
  ::SendMessageW(bar, TB_SETBUTTONWIDTH, 0, MAKELPARAM(buttonWidth, buttonWidth));
  const int height = Scaled(Bands::kToolBar, dpi);
  const int buttonHeight = Scaled(kControlHeight, dpi);
  Place(bar, 0, (height - buttonHeight) / 2 - 1, width, buttonHeight + 2);
  ::SendMessageW(bar, TB_AUTOSIZE, 0, 0);
}

void LayOutStatusLine(const MainWindowControls& c, int width, int dpi) {
  const int top = Scaled(Bands::kToolBar + Bands::kSteps + Bands::kFolder, dpi);
  const int height = Scaled(Bands::kStatusLine, dpi);
  Place(c.PanelAllFile, 0, top, width, height);
  ::SendMessageW(c.PanelAllFile, WM_SETFONT, reinterpret_cast<WPARAM>(TahomaFont(kFontHeight, dpi)), TRUE);
  const int left = Scaled(kProgressMargins[0], dpi);
  Place(c.JvSpecialProgress1, left, top + Scaled(kProgressMargins[1], dpi),
        width - left - Scaled(kProgressMargins[2], dpi), height - Scaled(kProgressMargins[1] + kProgressMargins[3], dpi));
  SpecialProgressBar::Of(c.JvSpecialProgress1).SetFont(TahomaFont(kFontHeight, dpi));
}

void LayOutStatusBar(HWND bar, int width, int height, int dpi) {
  const int barHeight = Scaled(Bands::kStatusBar, dpi);
  ::SendMessageW(bar, WM_SETFONT, reinterpret_cast<WPARAM>(SegoeUiFont(kStatusFontHeight, dpi)), FALSE);
  Place(bar, 0, height - barHeight, width, barHeight);
  // Panel 0 (250 pixels, after a margin of 5), panel 1 (100), then the message.
  const int parts[3] = {Scaled(5 + 250, dpi), Scaled(5 + 250 + 100, dpi), -1};
  ::SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
}

}  // namespace

MainWindowControls BuildMainWindowControls(HWND form, HINSTANCE instance, const std::function<HWND()>& makeList) {
  MainWindowControls c;
  c.ToolBar1 = MakeToolBar(form, instance);
  for (const ControlPlan& plan : kControls) {
    if (plan.band == Band::kSearch && c.PanelAllFile == nullptr) {
      // The status line lies between step 4 and step 5; the bar over it first,
      // so that it lies above the panel.
      c.JvSpecialProgress1 = SpecialProgressBar::Create(form, kJvSpecialProgress1, instance);
      c.PanelAllFile = Make(form, instance, WC_STATICW, L"",
                            WS_CLIPSIBLINGS | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS,
                            kPanelAllFile);
    }
    MakeControl(form, instance, plan);
  }
  c.SpeedButton1 = Control(form, kSpeedButton1);
  c.ComboBoxDevices = Control(form, kComboBoxDevices);
  c.ComboBox1 = Control(form, kComboBox1);
  c.SpeedButton3 = Control(form, kSpeedButton3);
  c.SpeedButton5 = Control(form, kSpeedButton5);
  c.DelDirPath = Control(form, kDelDirPath);
  c.CheckBoxDeepListing = Control(form, kCheckBoxDeepListing);
  c.EditFileNameSearch = Control(form, kEditFileNameSearch);
  c.SpeedButton2 = Control(form, kSpeedButton2);
  c.SpeedButton6 = Control(form, kSpeedButton6);
  c.SpeedButton4 = Control(form, kSpeedButton4);
  c.CheckBoxKeepFolders = Control(form, kCheckBoxKeepFolders);
  c.CheckBox1 = Make(form, instance, WC_BUTTONW, L"Check All", WS_TABSTOP | BS_AUTOCHECKBOX, kCheckBox1);
  c.ListView2 = makeList();
  c.StatusBar1 = MakeStatusBar(form, instance);
  // Tab goes through the steps in their order, then to the toolbar.
  ::SetWindowPos(c.ToolBar1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return c;
}

void LayOutMainWindow(const MainWindowControls& c, HWND form, int width, int height, int dpi) {
  LayOutToolBar(c.ToolBar1, width, dpi);
  for (const ControlPlan& plan : kControls) LayOutControl(plan, Control(form, plan.id), dpi);
  LayOutStatusLine(c, width, dpi);
  LayOutStatusBar(c.StatusBar1, width, height, dpi);
  const int margin = Scaled(Bands::kListMargin, dpi);
  const int listTop = Scaled(Bands::kListTop, dpi);
  const int listBottom = height - Scaled(Bands::kStatusBar + Bands::kListMargin, dpi);
  Place(c.ListView2, margin, listTop, width - 2 * margin, listBottom - listTop);
  ::SendMessageW(c.CheckBox1, WM_SETFONT, reinterpret_cast<WPARAM>(TahomaFont(kFontHeight, dpi)), TRUE);
}

void PaintMainWindowBands(const MainWindowControls& c, HWND form, HDC dc, int dpi) {
  RECT client;
  ::GetClientRect(form, &client);
  ::FillRect(dc, &client, BrushOf(LavenderPalette::kWindow));
  const RECT toolBand{0, 0, client.right, Scaled(Bands::kToolBar, dpi)};
  ::FillRect(dc, &toolBand, BrushOf(LavenderPalette::kToolBar));
  const int barWidth = Scaled(Bands::kBarWidth, dpi);
  const auto bar = [&](int x, int top, int height) {
    const RECT shape{Scaled(x, dpi), Scaled(top, dpi), Scaled(x, dpi) + barWidth, Scaled(top + height, dpi)};
    ::FillRect(dc, &shape, BrushOf(LavenderPalette::kBar));
  };
  bar(316, BandTop(Band::kSteps), Bands::kSteps);   // Shape1
  bar(564, BandTop(Band::kSteps), Bands::kSteps);   // Shape2
  bar(316, BandTop(Band::kSearch), Bands::kSearch);  // Shape3
  RECT box;
  ::GetWindowRect(c.EditFileNameSearch, &box);
  ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&box), 2);
  ::InflateRect(&box, 1, 1);
  DrawFrame(dc, box, ::IsWindowEnabled(c.EditFileNameSearch) ? LavenderPalette::kButtonBorder
                                                             : LavenderPalette::kButtonDisabledBorder);
}

std::vector<ToolButton> ToolButtons() {
  std::vector<ToolButton> buttons;
  for (const ToolButtonPlan& tool : kTools) buttons.push_back({tool.id, tool.name, tool.caption});
  return buttons;
}

std::vector<NamedControl> NamedControls(const MainWindowControls& c, HWND form) {
  std::vector<NamedControl> named;
  named.push_back({"ToolBar1", c.ToolBar1});
  for (const ControlPlan& plan : kControls) {
    named.push_back({plan.name, Control(form, plan.id)});
    if (plan.id == kDelDirPath) {
      named.push_back({"PanelAllFile", c.PanelAllFile});
      named.push_back({"JvSpecialProgress1", c.JvSpecialProgress1});
    }
  }
  named.push_back({"CheckBox1", c.CheckBox1});
  named.push_back({"ListView2", c.ListView2});
  named.push_back({"StatusBar1", c.StatusBar1});
  return named;
}

}  // namespace velmora::win32

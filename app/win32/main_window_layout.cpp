/*
 * Builds the main window's child controls from MainWindowPlan, places and sizes them and gives
 * them fonts for a client size and DPI, and paints the parts that are not windows.
 * BuildMainWindowControls creates every control once, in an order that also sets the Tab order,
 * and keeps their handles. The layout and paint functions look plan controls up again by id with
 * GetDlgItem, so each plan id must be unique among the form's children. LayOutMainWindow
 * recomputes every rectangle and font from the plan's unscaled numbers through Scaled, so it can
 * be called again for a new size or DPI. NamedControls pairs the handles with their names for the
 * window's report.
 */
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

using Plan = MainWindowPlan;
using Kind = ControlKind;

// Full height of a choice list's window, dropped list included, before scaling; the closed box's
// height is set separately with CB_SETITEMHEIGHT.
constexpr int kChoiceListDropHeight = 240;
// Width of a toolbar separator; for a BTNS_SEP button the toolbar reads this width from iBitmap.
constexpr int kToolSeparatorWidth = 8;

HWND Control(HWND form, int id) { return ::GetDlgItem(form, id); }

// Every child is made at zero size and placed later by LayOutMainWindow; the id travels in the
// HMENU argument, which is how GetDlgItem finds the control again.
HWND Make(HWND form, HINSTANCE instance, const wchar_t* windowClass, const std::wstring& caption, DWORD style, int id,
          DWORD extendedStyle = 0) {
  return ::CreateWindowExW(extendedStyle, windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

// The plan's kind picks the window class and styles; SS_NOPREFIX keeps an ampersand in a caption
// as plain text instead of an underline marker.
HWND MakeControl(HWND form, HINSTANCE instance, const ControlPlan& plan) {
  const std::wstring caption = WideFromUtf8(plan.caption);
  switch (plan.kind) {
    case Kind::kLabel:
    case Kind::kStepLabel:
    case Kind::kHintLabel:
      return Make(form, instance, WC_STATICW, caption, SS_LEFTNOWORDWRAP | SS_NOPREFIX, plan.id);
    case Kind::kWrappedLabel:
    case Kind::kStrongLabel:
      return Make(form, instance, WC_STATICW, caption, SS_LEFT | SS_NOPREFIX, plan.id);
    case Kind::kButton:
    case Kind::kFolderButton:
    case Kind::kPictureButton:
      return Make(form, instance, WC_BUTTONW, caption, WS_TABSTOP | BS_OWNERDRAW, plan.id);
    case Kind::kChoiceList:
      // Drawn by the window, so that the closed box can show an item too wide
      // for it cut as FitChoiceItem cuts it.
      return Make(form, instance, WC_COMBOBOXW, L"",
                  WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED, plan.id);
    case Kind::kTextBox:
      return Make(form, instance, WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL, plan.id);
    case Kind::kCheckBox:
      return Make(form, instance, WC_BUTTONW, caption, WS_TABSTOP | BS_AUTOCHECKBOX, plan.id);
  }
  // Reached only for a kind the switch does not list.
  return nullptr;
}

// A text-only toolbar: the bitmap size is zero and each button uses I_IMAGENONE, so buttons show
// just their captions in list style.
HWND MakeToolBar(HWND form, HINSTANCE instance) {
  const HWND bar = Make(form, instance, TOOLBARCLASSNAMEW, L"",
                        WS_TABSTOP | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NODIVIDER | CCS_NORESIZE |
                            CCS_NOPARENTALIGN,
                        kToolBar1);
  ::SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ::SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  for (const ToolButtonPlan& tool : Plan::ToolButtons()) {
    // The toolbar copies the caption when the button is added.
    const std::wstring caption = WideFromUtf8(tool.caption);
    TBBUTTON button{};
    // A plan entry with id 0 stands for a separator rather than a button.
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

// The bar is sized and split into parts later by LayOutStatusBar; CCS_NORESIZE and
// CCS_NOPARENTALIGN stop it from placing itself at the form's bottom edge.
HWND MakeStatusBar(HWND form, HINSTANCE instance) {
  const HWND bar = Make(form, instance, STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP | SBARS_TOOLTIPS | CCS_NOPARENTALIGN |
                                                                   CCS_NORESIZE | CCS_NODIVIDER,
                        kStatusBar1);
  return bar;
}

// Pixel extent of `text` in `font`, measured on the control's own DC; the previous font is put
// back before the DC is released.
SIZE TextSize(HWND control, HFONT font, const std::wstring& text) {
  const HDC dc = ::GetDC(control);
  const HGDIOBJ before = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, before);
  ::ReleaseDC(control, dc);
  return size;
}


// Negative sizes, which a small client area can yield from the subtractions in the layout
// functions, are clamped to zero.
void Place(HWND control, int left, int top, int width, int height) {
  ::SetWindowPos(control, nullptr, left, top, std::max(0, width), std::max(0, height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Step labels use their own height. Hints, buttons and check boxes get a Tahoma font shrunk until
// the caption fits the scaled width, less the padding for buttons and twice the padding for check
// boxes. Every other kind gets the normal height.
HFONT FontFor(const ControlPlan& plan, int dpi) {
  const std::wstring caption = WideFromUtf8(plan.caption);
  const int width = plan.place.width;
  switch (plan.kind) {
    case Kind::kStepLabel:
      return TahomaFont(Plan::kStepFontHeight, dpi);
    case Kind::kHintLabel:
      return TahomaFontToFit(Plan::kFontHeight, dpi, caption, Scaled(width, dpi));
    case Kind::kButton:
      return TahomaFontToFit(Plan::kFontHeight, dpi, caption, Scaled(width - Plan::kButtonPadding, dpi));
    case Kind::kCheckBox:
      return TahomaFontToFit(Plan::kFontHeight, dpi, caption, Scaled(width - 2 * Plan::kButtonPadding, dpi));
    default:
      return TahomaFont(Plan::kFontHeight, dpi);
  }
}

// A zero width or height in the plan means "as big as the text", measured with the same font the
// control has just been given.
void LayOutControl(const ControlPlan& plan, HWND control, int dpi) {
  const HFONT font = FontFor(plan, dpi);
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // A hint's width is the room its font fits into; the label is as wide as its caption.
  int width = plan.kind == Kind::kHintLabel ? 0 : Scaled(plan.place.width, dpi);
  int height = Scaled(plan.place.height, dpi);
  if (width == 0 || height == 0) {
    const SIZE size = TextSize(control, font, WindowText(control));
    if (width == 0) width = size.cx + 1;
    if (height == 0) height = size.cy;
  }
  const int left = Scaled(plan.place.left, dpi);
  // The plan's top is relative to its band, so the band's top is added before scaling.
  const int top = Scaled(Plan::BandTop(plan.band) + plan.place.top, dpi);
  switch (plan.kind) {
    case Kind::kChoiceList:
      // For a drop-down list the window height covers the closed box plus its dropped list, so the
      // drop height is passed here.
      Place(control, left, top, width, Scaled(kChoiceListDropHeight, dpi));
      // The closed list as high as the other controls of its row.
      ::SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height - Scaled(6, dpi));
      ::SendMessageW(control, CB_SETITEMHEIGHT, 0, height - Scaled(6, dpi));
      break;
    case Kind::kTextBox:  // inside the border that the window paints
      // The one-pixel inset leaves room for the frame PaintMainWindowBands draws around the edit's
      // rectangle grown by one pixel.
      Place(control, left + 1, top + 1, width - 2, height - 2);
      break;
    default:
      Place(control, left, top, width, height);
      break;
  }
  ::InvalidateRect(control, nullptr, TRUE);
}

// Every toolbar button gets one shared width: the plan's minimum or the widest caption plus
// padding, whichever is larger.
void LayOutToolBar(HWND bar, int width, int dpi) {
  const HFONT font = TahomaFont(Plan::kFontHeight, dpi);
  ::SendMessageW(bar, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Wide enough for every caption in the toolbar's one font.
  int buttonWidth = Scaled(Plan::kToolButtonWidth, dpi);
  for (const ToolButtonPlan& tool : Plan::ToolButtons()) {
    const int captionWidth = TextSize(bar, font, WideFromUtf8(tool.caption)).cx;
    buttonWidth = std::max(buttonWidth, captionWidth + Scaled(Plan::kToolCaptionPadding, dpi));
  }
  ::SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonWidth, Scaled(Plan::kControlHeight, dpi)));
  ::SendMessageW(bar, TB_SETBUTTONWIDTH, 0, MAKELPARAM(buttonWidth, buttonWidth));
  const int height = Scaled(Plan::kToolBarHeight, dpi);
  const int buttonHeight = Scaled(Plan::kControlHeight, dpi);
  // Centres the buttons vertically in the painted toolbar band, one pixel higher, with a pixel of
  // room above and below; e.g. a 40-pixel band and 24-pixel buttons give top 7 and height 26.
  Place(bar, 0, (height - buttonHeight) / 2 - 1, width, buttonHeight + 2);
  ::SendMessageW(bar, TB_AUTOSIZE, 0, 0);
}

// PanelAllFile spans the full width of the status line; the progress bar sits on it, inset by
// kProgressMargins read as left, top, right and bottom.
void LayOutStatusLine(const MainWindowControls& c, int width, int dpi) {
  const int top = Scaled(Plan::kStatusLineTop, dpi);
  const int height = Scaled(Plan::kStatusLineHeight, dpi);
  Place(c.PanelAllFile, 0, top, width, height);
  ::SendMessageW(c.PanelAllFile, WM_SETFONT, reinterpret_cast<WPARAM>(TahomaFont(Plan::kFontHeight, dpi)), TRUE);
  const auto& margins = Plan::kProgressMargins;
  const int left = Scaled(margins[0], dpi);
  Place(c.JvSpecialProgress1, left, top + Scaled(margins[1], dpi), width - left - Scaled(margins[2], dpi),
        height - Scaled(margins[1] + margins[3], dpi));
  SpecialProgressBar::Of(c.JvSpecialProgress1).SetFont(TahomaFont(Plan::kFontHeight, dpi));
}

void LayOutStatusBar(HWND bar, int width, int height, int dpi) {
  const int barHeight = Scaled(Plan::kStatusBarHeight, dpi);
  ::SendMessageW(bar, WM_SETFONT, reinterpret_cast<WPARAM>(SegoeUiFont(Plan::kStatusFontHeight, dpi)), FALSE);
  // The bar is pinned to the client area's bottom edge at its scaled height.
  Place(bar, 0, height - barHeight, width, barHeight);
  // Panel 0 after the margin, panel 1, then the message.
  const int panel0End = Plan::kStatusBarMargin + Plan::kStatusPanelWidths[0];
  // SB_SETPARTS takes each part's right edge; -1 lets the last part, the message, run to the bar's
  // right edge.
  const int parts[3] = {Scaled(panel0End, dpi), Scaled(panel0End + Plan::kStatusPanelWidths[1], dpi), -1};
  ::SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
}

}  // namespace

// Children keep the order they are made in for Tab: the toolbar, the plan's controls with the
// status line among them, Check All, the list from `makeList`, then the status bar, after which
// the toolbar is moved to the end.
MainWindowControls BuildMainWindowControls(HWND form, HINSTANCE instance, const std::function<HWND()>& makeList) {
  MainWindowControls c;
  c.ToolBar1 = MakeToolBar(form, instance);
  for (const ControlPlan& plan : Plan::Controls()) {
    // True only at the first control of the search band, so the progress bar and panel are made
    // once, between step 4's and step 5's controls.
    if (plan.band == StepBand::kSearch && c.PanelAllFile == nullptr) {
      // The status line lies between step 4 and step 5; the bar over it first,
      // so that it lies above the panel.
      c.JvSpecialProgress1 = SpecialProgressBar::Create(form, kJvSpecialProgress1, instance);
      c.PanelAllFile = Make(form, instance, WC_STATICW, L"",
                            WS_CLIPSIBLINGS | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS,
                            kPanelAllFile);
    }
    // The returned handle is not kept here; the named fields below fetch each control by its id.
    MakeControl(form, instance, plan);
  }
  c.SpeedButton1 = Control(form, kSpeedButton1);
  c.ComboBoxDevices = Control(form, kComboBoxDevices);
  c.ComboBox1 = Control(form, kComboBox1);
  c.SpeedButton3 = Control(form, kSpeedButton3);
  c.SpeedButton5 = Control(form, kSpeedButton5);
  c.DelDirPath = Control(form, kDelDirPath);
  c.CheckBoxDeepListing = Control(form, kCheckBoxDeepListing);
  c.CheckBoxCarve = Control(form, kCheckBoxCarve);
  c.EditFileNameSearch = Control(form, kEditFileNameSearch);
  c.SpeedButton2 = Control(form, kSpeedButton2);
  c.SpeedButton6 = Control(form, kSpeedButton6);
  c.SpeedButton4 = Control(form, kSpeedButton4);
  c.CheckBoxKeepFolders = Control(form, kCheckBoxKeepFolders);
  c.CheckBox1 = Make(form, instance, WC_BUTTONW, WideFromUtf8(Plan::kCheckAllCaption), WS_TABSTOP | BS_AUTOCHECKBOX,
                     kCheckBox1);
  c.ListView2 = makeList();
  c.StatusBar1 = MakeStatusBar(form, instance);
  // Tab goes through the steps in their order, then to the toolbar.
  ::SetWindowPos(c.ToolBar1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return c;
}

// The toolbar and status bar span the full width, and the list fills the room between kListTop and
// the status bar, less a margin at each side and below. CheckBox1 only gets its font here, not a
// place.
void LayOutMainWindow(const MainWindowControls& c, HWND form, int width, int height, int dpi) {
  LayOutToolBar(c.ToolBar1, width, dpi);
  for (const ControlPlan& plan : Plan::Controls()) LayOutControl(plan, Control(form, plan.id), dpi);
  LayOutStatusLine(c, width, dpi);
  LayOutStatusBar(c.StatusBar1, width, height, dpi);
  const int margin = Scaled(Plan::kListMargin, dpi);
  const int listTop = Scaled(Plan::kListTop, dpi);
  // Leaves room for the status bar and one margin; if the client is too short the height goes
  // negative and Place clamps it to zero.
  const int listBottom = height - Scaled(Plan::kStatusBarHeight + Plan::kListMargin, dpi);
  Place(c.ListView2, margin, listTop, width - 2 * margin, listBottom - listTop);
  ::SendMessageW(c.CheckBox1, WM_SETFONT, reinterpret_cast<WPARAM>(TahomaFont(Plan::kFontHeight, dpi)), TRUE);
}

// Painted back to front: the window colour over the whole client, the toolbar band, then one bar
// per BarPlan spanning its band's height.
void PaintMainWindowBands(const MainWindowControls& c, HWND form, HDC dc, int dpi) {
  RECT client;
  ::GetClientRect(form, &client);
  ::FillRect(dc, &client, BrushOf(LavenderPalette::kWindow));
  const RECT toolBand{0, 0, client.right, Scaled(Plan::kToolBarHeight, dpi)};
  ::FillRect(dc, &toolBand, BrushOf(LavenderPalette::kToolBar));
  const int barWidth = Scaled(Plan::kBarWidth, dpi);
  for (const BarPlan& bar : Plan::Bars()) {
    const int top = Plan::BandTop(bar.band);
    const RECT shape{Scaled(bar.left, dpi), Scaled(top, dpi), Scaled(bar.left, dpi) + barWidth,
                     Scaled(top + Plan::BandHeight(bar.band), dpi)};
    ::FillRect(dc, &shape, BrushOf(LavenderPalette::kBar));
  }
  // The edit's rectangle comes in screen coordinates; it is mapped into the form's client
  // coordinates and grown by one pixel, matching the inset from LayOutControl, so the frame
  // surrounds the control.
  RECT box;
  ::GetWindowRect(c.EditFileNameSearch, &box);
  ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&box), 2);
  ::InflateRect(&box, 1, 1);
  // The colour is read at paint time, so the border follows the edit's enabled state only when the
  // form repaints.
  DrawFrame(dc, box, ::IsWindowEnabled(c.EditFileNameSearch) ? LavenderPalette::kButtonBorder
                                                             : LavenderPalette::kButtonDisabledBorder);
}

// Follows the plan's order, with the status line's panel and progress bar listed right after
// DelDirPath and the controls made outside the plan at the two ends.
std::vector<NamedControl> NamedControls(const MainWindowControls& c, HWND form) {
  std::vector<NamedControl> named;
  named.push_back({"ToolBar1", c.ToolBar1});
  for (const ControlPlan& plan : Plan::Controls()) {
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

/*
 * The Win32 main window: it registers its window class, creates the window with itself as the
 * creation parameter, builds the controls on WM_CREATE and routes window messages to a MainForm
 * that holds the logic. It also implements the MainFormView calls that logic uses to show and read
 * state. Workers' changes reach the window through handOver_, which posts kHandOverMessage so that
 * its queue runs on the window's thread. Error boxes asked for during a hand-over are queued and
 * opened from a later posted message. Buttons, toolbar items, drop-down items and status parts are
 * owner-drawn in the lavender palette, and hot-tracking of buttons goes through a subclass
 * procedure that shares hotButton_ with DrawButton.
 */
#include "app/win32/main_window.h"

#include <algorithm>
#include <stdexcept>

#include "app/core/layout/choice_item_text.h"
#include "app/core/layout/lavender_palette.h"
#include "app/core/layout/window_placement.h"
#include "app/win32/dialog_prompts.h"
#include "app/win32/font_choice.h"
#include "app/win32/lavender_theme.h"
#include "app/win32/special_progress_bar.h"
#include "app/win32/window_text.h"
#include "platform/win32/wide_text.h"

#include <commctrl.h>
#include <uxtheme.h>

namespace velmora::win32 {

namespace {

constexpr wchar_t kClassName[] = L"VelmoraFormMainF";
constexpr UINT kHandOverMessage = WM_APP + 1;   // the workers' changes wait in the queue
// Posted by ShowErrorLater; its handler drains deferredErrors_ from the message loop rather than
// inside the caller.
constexpr UINT kDeferredErrorMessage = WM_APP + 2;
// The only timer this window sets; WM_TIMER ignores any other id.
constexpr UINT_PTR kTimer1 = 1;
// Unscaled pixels, as are the indents below; each is passed through Scaled with the window's DPI
// before use.
constexpr int kFolderTextIndent = 6;
constexpr int kStatusTextIndent = 4;
// Used both to create the window and to measure its frame, so the frame sizes in Show and
// OnMinMaxInfo match the real window; WS_CLIPCHILDREN keeps the parent's painting off its
// controls.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;


// The picture of SpeedButton6: a red question mark in a red circle.
void DrawRedQuestionMark(HDC dc, const RECT& area, int dpi) {
  // Centred in the button, e.g. an area 0..40 wide with size 16 gives left = (0 + 40 - 16) / 2 =
  // 12.
  const int size = Scaled(16, dpi);
  const int left = (area.left + area.right - size) / 2;
  const int top = (area.top + area.bottom - size) / 2;
  const COLORREF red = RGB(0xD0, 0x10, 0x10);
  // At least one pixel wide, however low the DPI.
  const HPEN pen = ::CreatePen(PS_SOLID, std::max(1, Scaled(1, dpi)), red);
  const HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // A null brush makes the ellipse an outline only, leaving the face drawn by DrawButtonFace
  // visible inside it.
  const HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Ellipse(dc, left + 1, top + 1, left + size - 1, top + size - 1);
  ::SelectObject(dc, TahomaFont(11, dpi, true));
  ::SetTextColor(dc, red);
  ::SetBkMode(dc, TRANSPARENT);
  // The same square as the circle, so the "?" is centred inside it.
  RECT mark{left, top, left + size, top + size};
  ::DrawTextW(dc, L"?", 1, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

}  // namespace

// Registers the main window class together with the progress bar's and the help window's classes;
// this must run before any TFormMainF is constructed.
void TFormMainF::RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // Resource 1 serves as both the large icon and, loaded at the system's small-icon size, the
  // small one.
  windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                         ::GetSystemMetrics(SM_CXSMICON),
                                                         ::GetSystemMetrics(SM_CYSMICON), 0));
  // WindowProc finds the object through GWLP_USERDATA, so this class needs no extra window bytes.
  windowClass.lpszClassName = kClassName;
  ::RegisterClassExW(&windowClass);
  SpecialProgressBar::RegisterClass(instance);
  TFormHelpF::RegisterClass(instance);
}

// The hand-over callback reads window_ when it is called, which is after WM_NCCREATE has set it.
TFormMainF::TFormMainF(MainForm::Setup setup, HINSTANCE instance)
    : instance_(instance), handOver_([this] { ::PostMessageW(window_, kHandOverMessage, 0, 0); }) {
  // The form reads and shows through this object as its view and pushes workers' changes through
  // handOver_.
  MainFormView& view = *this;
  form_ = std::make_unique<MainForm>(std::move(setup), view, handOver_);
  ::CreateWindowExW(0, kClassName, L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, kClientWidth, kClientHeight, nullptr,
                    nullptr, instance, this);
  // window_ is set at WM_NCCREATE and cleared again at WM_NCDESTROY, so it is null whenever
  // creation did not produce a live window.
  if (window_ == nullptr) throw std::runtime_error("cannot create the main window");
  // The help window is created with the main window as its owner.
  help_ = std::make_unique<TFormHelpF>(window_, instance);
  // Start comes only after the window and the help window exist, and the timer is set last.
  form_->Start();
  ::SetTimer(window_, kTimer1, MainForm::kTimerInterval, nullptr);
}

// Workers stop first; the window is destroyed only if WM_NCDESTROY has not already cleared
// window_.
TFormMainF::~TFormMainF() {
  form_->StopWorkers();
  if (window_ != nullptr) ::DestroyWindow(window_);
}

void TFormMainF::Show() {
  // The window with its frame, centred on its screen's work area and never
  // past it.
  MONITORINFO monitor{};
  // GetMonitorInfoW needs cbSize set to accept the structure.
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  // An empty rectangle adjusted for the style comes back as the frame's thickness on each side:
  // negative left and top, positive right and bottom, hence the signs in the margins below.
  RECT frame{0, 0, 0, 0};
  ::AdjustWindowRectExForDpi(&frame, kStyle, FALSE, 0, static_cast<UINT>(dpi_));
  const ScreenPlacement placement = PlaceOnWorkArea(
      PixelRect{work.left, work.top, work.right - work.left, work.bottom - work.top},
      PixelSize{Scaled(kClientWidth, dpi_), Scaled(kClientHeight, dpi_)},
      PixelSize{Scaled(MainWindowPlan::kStepsWidth, dpi_), Scaled(kMinimumHeight, dpi_)},
      PixelMargins{-frame.left, -frame.top, frame.right, frame.bottom});
  // Kept for OnMinMaxInfo, which otherwise falls back to the unscaled plan.
  minimumClient_ = placement.minimumClient;
  ::SetWindowPos(window_, nullptr, placement.frame.left, placement.frame.top, placement.frame.width,
                 placement.frame.height, SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(window_, SW_SHOW);
  ::UpdateWindow(window_);
  // A focus chosen through FocusFirst while the window was hidden takes effect here.
  if (focusFirst_ != nullptr) ::SetFocus(focusFirst_);
}

// Each step gets the key in turn: the help window's own keys, then dialog navigation in the help
// window, then in the main window; true means the message was consumed.
bool TFormMainF::TranslateDialogKeys(MSG& message) {
  if (help_ && help_->HandleKey(message)) return true;
  if (help_ && ::IsDialogMessageW(help_->Window(), &message)) return true;
  return ::IsDialogMessageW(window_, &message) != FALSE;
}

LRESULT CALLBACK TFormMainF::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE carries the object passed to CreateWindowExW; storing it here lets every later
  // message reach Handle.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<TFormMainF*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    self->dpi_ = DpiOf(window);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TFormMainF*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, find no object and get the
  // default handling.
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT TFormMainF::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_SIZE:
      // LayOut returns at once while the controls are not yet built.
      LayOut();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT paints it all
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = ::BeginPaint(window_, &paint);
      PaintMainWindowBands(ui_, window_, dc, dpi_);
      ::EndPaint(window_, &paint);
      return 0;
    }
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY: {
      LRESULT result = 0;
      // A notification the window does not take falls through to DefWindowProcW.
      if (OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return result;
      break;
    }
    case WM_DRAWITEM:
      OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return OnControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CTLCOLOREDIT:
    // Edit boxes and lists get the input colours; the brush comes from BrushOf, which keeps it, so
    // it is not deleted here.
    case WM_CTLCOLORLISTBOX: {
      const auto dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, ColorOf(LavenderPalette::kInputText));
      ::SetBkColor(dc, ColorOf(LavenderPalette::kInput));
      return reinterpret_cast<LRESULT>(BrushOf(LavenderPalette::kInput));
    }
    case WM_TIMER:
      // The form's tick runs first, then the optional extra hook.
      if (wParam == kTimer1) {
        form_->Timer1Timer();
        if (timer1Tick_) timer1Tick_();
      }
      return 0;
    case kHandOverMessage:
      // Runs the queued workers' changes on the window's thread.
      handOver_.RunQueue();
      return 0;
    case kDeferredErrorMessage:
      RunDeferredErrors();
      return 0;
    case WM_GETMINMAXINFO:
      OnMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    // WM_CLOSE is not passed on, so closing always goes through OnClose, which the form may
    // refuse.
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      ::KillTimer(window_, kTimer1);
      ::PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      // A local copy, since window_ is cleared before the default handler needs the handle.
      const HWND window = window_;
      // Cleared so that the destructor and later calls see no window.
      window_ = nullptr;
      return ::DefWindowProcW(window, message, wParam, lParam);
    }
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

void TFormMainF::OnCreate() {
  // The result list is built inside the controls' factory so that its window takes its place among
  // the other controls.
  ui_ = BuildMainWindowControls(window_, instance_, [this] {
    ResultListView::Events events;
    // Each list event is passed on to the form, except a header move, which repositions the Check
    // All box.
    events.rowTickChanged = [this](bool checked) { form_->RowTickChanged(checked); };
    events.columnClicked = [this](int column) { form_->ListView2ColumnClick(column); };
    events.headerMoved = [this] { PlaceCheckAll(); };
    events.rowFocused = [this](int row) {
      // A negative row means no row has the focus, passed on as no choice.
      form_->ResultRowChosen(row >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(row)) : std::nullopt);
    };
    list_ = std::make_unique<ResultListView>(
        window_, kListView2, instance_, rows_, form_->State().ListView1,
        [this](std::size_t row, bool checked) { rows_.SetChecked(row, checked); }, std::move(events));
    return list_->Window();
  });
  preview_ = std::make_unique<PreviewPane>(window_, instance_);
  // Subclassed for hot tracking; the same seven buttons are the ones ClickFocusedButton can press.
  for (HWND button : {ui_.SpeedButton1, ui_.SpeedButton3, ui_.SpeedButton5, ui_.DelDirPath, ui_.SpeedButton2,
                      ui_.SpeedButton6, ui_.SpeedButton4}) {
    ::SetWindowSubclass(button, ButtonProc, 0, reinterpret_cast<DWORD_PTR>(this));
  }
  // The status bar takes the lavender colours only without the system's theme.
  ::SetWindowTheme(ui_.StatusBar1, L"", L"");
  ::SendMessageW(ui_.StatusBar1, SB_SETBKCOLOR, 0, ColorOf(LavenderPalette::kStatusBar));
  // A tooltip for the output-folder button, whose caption may be cut short.
  tooltips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_,
                                nullptr);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_IDISHWND makes uId the button's handle, and TTF_SUBCLASS lets the tooltip watch that
  // button's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(ui_.DelDirPath);
  // Empty until ShowOutputFolder sets the real text.
  tool.lpszText = const_cast<wchar_t*>(L"");
  ::SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0, Scaled(600, dpi_));
  // The list's font and sizes follow the current DPI; OnDpiChanged repeats this.
  list_->SetUp(TahomaFont(11, dpi_), dpi_);
  LayOut();
}

void TFormMainF::LayOut() {
  // Nothing to place until the controls exist.
  if (ui_.ListView2 == nullptr) return;
  RECT client;
  ::GetClientRect(window_, &client);
  LayOutMainWindow(ui_, window_, client.right, client.bottom, dpi_);
  // The preview takes the right of the list's room.
  RECT list;
  ::GetWindowRect(ui_.ListView2, &list);
  ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&list), 2);
  // Scaled sizes, e.g. a list 800 wide with a 300-wide preview and an 8-pixel gap shrinks to 492;
  // too narrow a list is clamped to 0.
  const int previewWidth = Scaled(MainWindowPlan::kPreviewWidth, dpi_);
  const int gap = Scaled(MainWindowPlan::kListMargin, dpi_);
  ::SetWindowPos(ui_.ListView2, nullptr, 0, 0, std::max(0, static_cast<int>(list.right - list.left) - previewWidth - gap),
                 list.bottom - list.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  // The preview's right edge is the list's right edge from before the shrink, since list still
  // holds the old rectangle.
  preview_->LayOut({list.right - previewWidth, list.top, list.right, list.bottom}, TahomaFont(MainWindowPlan::kFontHeight, dpi_),
                   dpi_);
  // The list's new size can move its header, so the Check All box follows.
  PlaceCheckAll();
  ::InvalidateRect(window_, nullptr, TRUE);
  // A status bar moved or widened repaints only what it did not show
  // before: its size grip would stay painted where the corner was.
  ::InvalidateRect(ui_.StatusBar1, nullptr, TRUE);
}

// "Check All" over the tick column's header cell, which it stands for.
void TFormMainF::PlaceCheckAll() {
  // Header moves can be reported while the list is being built, before list_ is assigned.
  if (list_ == nullptr) return;
  const int width = Scaled(MainWindowPlan::kCheckAllWidth, dpi_);
  const int height = Scaled(MainWindowPlan::kCheckAllHeight, dpi_);
  // The tick column is made wide enough for the box plus its inset plus 2 more unscaled pixels.
  list_->EnsureTickColumnWidth(width + Scaled(MainWindowPlan::kCheckAllInset + 2, dpi_));
  const RECT cell = list_->TickHeaderCell();
  RECT list;
  ::GetWindowRect(ui_.ListView2, &list);
  ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&list), 2);
  // Vertically centred in the header cell.
  const int left = cell.left + Scaled(MainWindowPlan::kCheckAllInset, dpi_);
  ::SetWindowPos(ui_.CheckBox1, nullptr, left, cell.top + (cell.bottom - cell.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(ui_.CheckBox1, cell.left >= list.left ? SW_SHOWNA : SW_HIDE);
}

void TFormMainF::OnCommand(int id, int code, HWND control) {
  // Toolbar commands and drop-down lists are handled whatever the notification code; the other
  // controls act only on BN_CLICKED.
  switch (id) {
    case kToolButton3: form_->ToolButton3Click(); return;
    case kToolButton4: form_->ToolButton4Click(); return;
    case kToolButton1: form_->ToolButton1Click(); return;
    case kComboBoxDevices:
    case kComboBox1:
      OnChoiceList(id, code, control);
      return;
    // Enter reaches here as IDOK through IsDialogMessageW; what it does depends on which control
    // has the focus.
    case IDOK:  // Enter
      if (::GetFocus() == ui_.EditFileNameSearch) {
        form_->SpeedButton2Click();
      } else if (::GetFocus() == ui_.ListView2) {
        list_->ToggleFocusedRow();
      } else {
        ClickFocusedButton();
      }
      return;
    default:
      break;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case kSpeedButton1: form_->SpeedButton1Click(); break;
    case kSpeedButton3: form_->SpeedButton3Click(); break;
    case kSpeedButton5: form_->SpeedButton5Click(); break;
    case kDelDirPath: form_->DelDirPathClick(); break;
    case kSpeedButton2: form_->SpeedButton2Click(); break;
    case kSpeedButton6: form_->SpeedButton6Click(); break;
    case kSpeedButton4: form_->SpeedButton4Click(); break;
    // The hex choice is read from the preview pane, which owns that check box.
    case kCheckBoxPreviewHex: form_->CheckBoxPreviewHexClick(preview_->HexTicked()); break;
    case kCheckBox1:
      // The check box's new state is read after the click has changed it.
      form_->CheckBox1Click(::SendMessageW(ui_.CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED);
      break;
    case kCheckBoxKeepFolders:
      form_->CheckBoxKeepFoldersClick(::SendMessageW(ui_.CheckBoxKeepFolders, BM_GETCHECK, 0, 0) == BST_CHECKED);
      break;
    default: break;
  }
}

// A drop-down list's choice counts when the user makes it: an item picked
// from the open list, or one stepped to with the keys while it is closed;
// stepping through the open list chooses nothing yet.
void TFormMainF::OnChoiceList(int id, int code, HWND list) {
  // choiceListDropped_ is shared by both drop-down lists, since only one can be open at a time.
  bool chosen = false;
  switch (code) {
    // Opening the list: selection changes from now on are only browsing.
    case CBN_DROPDOWN: choiceListDropped_ = true; break;
    case CBN_CLOSEUP: choiceListDropped_ = false; break;
    // A pick confirmed from the open list counts; a CBN_SELENDOK while closed is left to
    // CBN_SELCHANGE.
    case CBN_SELENDOK:
      chosen = choiceListDropped_;
      choiceListDropped_ = false;
      break;
    // On a closed list the arrow keys change the selection at once, e.g. Down on a closed list
    // counts as a choice, while Down in the open list does not.
    case CBN_SELCHANGE: chosen = !choiceListDropped_ && ::SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) == FALSE; break;
    default: break;
  }
  if (!chosen) return;
  // The device list passes the chosen index; the file-system list lets the form read it through
  // ChosenFileSystem.
  if (id == kComboBoxDevices) {
    form_->ComboBoxDevicesChange(static_cast<int>(::SendMessageW(list, CB_GETCURSEL, 0, 0)));
  } else {
    form_->ComboBox1Change();
  }
}

// Enter on a button other than the three that OnCommand handles itself.
void TFormMainF::ClickFocusedButton() {
  const HWND focused = ::GetFocus();
  // The toolbar holds the focus as one control, so its hot item is the one pressed, through the
  // same OnCommand path as a click.
  if (focused == ui_.ToolBar1) {
    TBBUTTON button{};
    const auto hot = ::SendMessageW(ui_.ToolBar1, TB_GETHOTITEM, 0, 0);
    if (hot >= 0 &&
        ::SendMessageW(ui_.ToolBar1, TB_GETBUTTON, static_cast<WPARAM>(hot), reinterpret_cast<LPARAM>(&button))) {
      OnCommand(button.idCommand, BN_CLICKED, ui_.ToolBar1);
    }
    return;
  }
  for (HWND button : {ui_.SpeedButton1, ui_.SpeedButton3, ui_.SpeedButton5, ui_.DelDirPath, ui_.SpeedButton2,
                      ui_.SpeedButton6, ui_.SpeedButton4}) {
    // A disabled button that still holds the focus is not pressed.
    if (button == focused && ::IsWindowEnabled(button)) {
      ::SendMessageW(button, BM_CLICK, 0, 0);
      return;
    }
  }
}

bool TFormMainF::OnNotify(const NMHDR& header, LRESULT& result) {
  // The result list gets first chance at every notification; only the toolbar's are handled beyond
  // that.
  if (list_ && list_->OnNotify(header, result)) return true;
  if (header.hwndFrom != ui_.ToolBar1) return false;
  switch (header.code) {
    case NM_CUSTOMDRAW:
      result = OnToolBarDraw(*reinterpret_cast<NMTBCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
      return true;
    case NM_SETFOCUS:
      // Tabbed into: the first button is the one the keys work on.
      if (::SendMessageW(ui_.ToolBar1, TB_GETHOTITEM, 0, 0) < 0) {
        // Without a hot item nothing would show the focus or answer Enter.
        const LRESULT first = ::SendMessageW(ui_.ToolBar1, TB_COMMANDTOINDEX, kToolButton3, 0);
        ::SendMessageW(ui_.ToolBar1, TB_SETHOTITEM, static_cast<WPARAM>(first), 0);
      }
      ::InvalidateRect(ui_.ToolBar1, nullptr, FALSE);
      // False lets the default handling of the focus change continue.
      return false;
    case NM_KILLFOCUS:
      ::InvalidateRect(ui_.ToolBar1, nullptr, FALSE);
      return false;
    default:
      return false;
  }
}

// The toolbar's buttons in the lavender look: bordered, with their captions.
LRESULT TFormMainF::OnToolBarDraw(NMTBCUSTOMDRAW& draw) const {
  // The whole toolbar is filled once before its items, which are then drawn one by one.
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
    RECT all;
    ::GetClientRect(ui_.ToolBar1, &all);
    ::FillRect(draw.nmcd.hdc, &all, BrushOf(LavenderPalette::kToolBar));
    return CDRF_NOTIFYITEMDRAW;
  }
  // Other stages, such as post-paint, keep the default handling.
  if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const UINT state = draw.nmcd.uItemState;
  ButtonLook look;
  look.pressed = (state & CDIS_SELECTED) != 0;
  look.hot = (state & CDIS_HOT) != 0;
  look.disabled = (state & CDIS_DISABLED) != 0;
  // The toolbar takes the focus as one control; its hot button is the one
  // that Enter presses and the arrow keys move on.
  look.focused = ::GetFocus() == ui_.ToolBar1 &&
                 ::SendMessageW(ui_.ToolBar1, TB_GETHOTITEM, 0, 0) ==
                     ::SendMessageW(ui_.ToolBar1, TB_COMMANDTOINDEX, draw.nmcd.dwItemSpec, 0);
  // Tool buttons take their own border colour in DrawButtonFace.
  look.toolButton = true;
  DrawButtonFace(draw.nmcd.hdc, draw.nmcd.rc, look);
  // Captions longer than 63 characters are cut by the buffer.
  wchar_t caption[64] = L"";
  ::SendMessageW(ui_.ToolBar1, TB_GETBUTTONTEXTW, draw.nmcd.dwItemSpec, reinterpret_cast<LPARAM>(caption));
  const std::wstring text = caption;
  RECT area = draw.nmcd.rc;
  ::SelectObject(draw.nmcd.hdc, TahomaFontToFit(MainWindowPlan::kFontHeight, dpi_, text,
                                                area.right - area.left -
                                                    Scaled(MainWindowPlan::kToolCaptionPadding, dpi_)));
  ::SetBkMode(draw.nmcd.hdc, TRANSPARENT);
  ::SetTextColor(draw.nmcd.hdc, ButtonTextColor(look));
  ::DrawTextW(draw.nmcd.hdc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The toolbar draws nothing of its own over the item.
  return CDRF_SKIPDEFAULT;
}

void TFormMainF::OnDrawItem(const DRAWITEMSTRUCT& item) const {
  // Status bar parts are told apart by the window; buttons and drop-down items by the control
  // type.
  if (item.hwndItem == ui_.StatusBar1) {
    DrawStatusPart(item);
  } else if (item.CtlType == ODT_BUTTON) {
    DrawButton(item);
  } else if (item.CtlType == ODT_COMBOBOX) {
    DrawChoiceItem(item);
  }
}

// An item of a drop-down list: whole in the open list; in the closed box, if
// too wide for it, cut so that its size and label stay.
void TFormMainF::DrawChoiceItem(const DRAWITEMSTRUCT& item) const {
  const HDC dc = item.hDC;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  ::FillRect(dc, &item.rcItem, BrushOf(selected ? LavenderPalette::kSelection : LavenderPalette::kInput));
  // No item, e.g. an empty selection, gets only the background.
  if (item.itemID == static_cast<UINT>(-1)) return;
  const auto length = ::SendMessageW(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0);
  if (length == CB_ERR) return;
  // One more character for the terminating null that CB_GETLBTEXT writes; the string is trimmed to
  // the text's length afterwards.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  ::SendMessageW(item.hwndItem, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  const HGDIOBJ before = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
  RECT area = item.rcItem;
  area.left += Scaled(3, dpi_);
  area.right -= Scaled(2, dpi_);
  // The closed box's own field: the text is cut to the field's width, measured with the list's
  // font through a UTF-8 to wide conversion.
  if ((item.itemState & ODS_COMBOBOXEDIT) != 0) {
    const auto width = [dc](std::string_view utf8) {
      const std::wstring wide = WideFromUtf8(utf8);
      SIZE size{};
      ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
      return static_cast<int>(size.cx);
    };
    text = WideFromUtf8(FitChoiceItem(Utf8FromWide(text), area.right - area.left, width));
  }
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ColorOf((item.itemState & ODS_DISABLED) != 0 ? LavenderPalette::kDisabledText
                                                                     : LavenderPalette::kInputText));
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, before);
  // The focus rectangle is left out when the keyboard cues are hidden.
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) ::DrawFocusRect(dc, &item.rcItem);
}

void TFormMainF::DrawButton(const DRAWITEMSTRUCT& item) const {
  ButtonLook look;
  look.pressed = (item.itemState & ODS_SELECTED) != 0;
  look.disabled = (item.itemState & ODS_DISABLED) != 0;
  look.focused = (item.itemState & ODS_FOCUS) != 0;
  // Hot state comes from ButtonProc, since owner-drawn buttons carry no hot flag.
  look.hot = item.hwndItem == hotButton_;
  const HDC dc = item.hDC;
  DrawButtonFace(dc, item.rcItem, look);
  // This button carries only a picture, with no caption.
  if (item.hwndItem == ui_.SpeedButton6) {
    DrawRedQuestionMark(dc, item.rcItem, dpi_);
    return;
  }
  const std::wstring caption = WindowText(item.hwndItem);
  RECT area = item.rcItem;
  const HGDIOBJ before = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ButtonTextColor(look));
  UINT format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  // The folder button keeps the end of the path and cuts the middle; other captions are centred
  // and cut at their end.
  if (item.hwndItem == ui_.DelDirPath) {
    area.left += Scaled(kFolderTextIndent, dpi_);
    area.right -= Scaled(kFolderTextIndent, dpi_);
    format |= DT_LEFT | DT_PATH_ELLIPSIS;
  } else {
    format |= DT_CENTER | DT_END_ELLIPSIS;
  }
  ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area, format);
  ::SelectObject(dc, before);
}

// The status bar's parts: panel 0 right-aligned, so that its label ends right
// beside panel 1's value; long texts end in an ellipsis.
void TFormMainF::DrawStatusPart(const DRAWITEMSTRUCT& item) const {
  // Parts beyond the stored texts are left undrawn.
  if (item.itemID >= statusTexts_.size()) return;
  // While a job counts its work, the message part says how far it has got.
  const std::wstring& text = item.itemID == 2 && !progressDetail_.empty() ? progressDetail_ : statusTexts_[item.itemID];
  RECT area = item.rcItem;
  ::FillRect(item.hDC, &area, BrushOf(LavenderPalette::kStatusBar));
  // Part 0 gets a left indent only, so its right-aligned label runs up to part 1's edge.
  area.left += Scaled(item.itemID == 0 ? 5 : kStatusTextIndent, dpi_);
  area.right -= Scaled(item.itemID == 0 ? 0 : kStatusTextIndent, dpi_);
  ::SetBkMode(item.hDC, TRANSPARENT);
  ::SetTextColor(item.hDC, ColorOf(LavenderPalette::kText));
  const HGDIOBJ before = ::SelectObject(item.hDC, SegoeUiFont(12, dpi_));
  ::DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &area,
              DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | (item.itemID == 0 ? DT_RIGHT : DT_LEFT));
  ::SelectObject(item.hDC, before);
}

// Controls take the window's colours unless their id picks others; the brush is kept by BrushOf.
LRESULT TFormMainF::OnControlColor(HDC dc, HWND control) const {
  Rgb background = LavenderPalette::kWindow;
  Rgb text = LavenderPalette::kText;
  const int id = ::GetDlgCtrlID(control);
  if (id == kPanelAllFile) {
    background = LavenderPalette::kStatusLine;
    text = LavenderPalette::kStatusLineText;
  } else if (id == kCheckBox1) {
    // The Check All box sits on the list's header, so it takes the header's colour.
    background = LavenderPalette::kHeaderTop;
  } else if (id == kLabel1) {
    text = LavenderPalette::kStrongText;
  }
  ::SetTextColor(dc, ColorOf(text));
  ::SetBkColor(dc, ColorOf(background));
  return reinterpret_cast<LRESULT>(BrushOf(background));
}

LRESULT CALLBACK TFormMainF::ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self) {
  auto& form = *reinterpret_cast<TFormMainF*>(self);
  // Entering a button asks for one WM_MOUSELEAVE and repaints it as hot; moves within the same
  // button do nothing more.
  if (message == WM_MOUSEMOVE && form.hotButton_ != button) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
    ::TrackMouseEvent(&track);
    form.hotButton_ = button;
    ::InvalidateRect(button, nullptr, FALSE);
  } else if (message == WM_MOUSELEAVE && form.hotButton_ == button) {
    form.hotButton_ = nullptr;
    ::InvalidateRect(button, nullptr, FALSE);
  } else if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(button, ButtonProc, 0);
  }
  return ::DefSubclassProc(button, message, wParam, lParam);
}

void TFormMainF::OnClose() {
  // The form can refuse, e.g. after a question the user declines, and then the window stays.
  if (!form_->MayClose()) return;
  // Gone from the screen at once, even when a scan is in the middle of loading
  // an MFT that cannot be interrupted.
  ::ShowWindow(help_->Window(), SW_HIDE);
  ::ShowWindow(window_, SW_HIDE);
  // Workers stop while the window is already hidden; DestroyWindow then leads to WM_DESTROY and
  // the end of the loop.
  form_->StopWorkers();
  ::DestroyWindow(window_);
}

void TFormMainF::OnDpiChanged(int dpi, const RECT& suggested) {
  // Scaled by the DPI ratio before dpi_ changes, e.g. 600 at 96 moving to 144 gives MulDiv(600,
  // 144, 96) = 900.
  minimumClient_ = {::MulDiv(minimumClient_.width, dpi, dpi_), ::MulDiv(minimumClient_.height, dpi, dpi_)};
  dpi_ = dpi;
  // The list's font and sizes are rebuilt for the new DPI before the window takes the suggested
  // rectangle.
  list_->SetUp(TahomaFont(11, dpi_), dpi_);
  ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  LayOut();
}

// Every step stays whole: the window is never made smaller than they need,
// unless its screen is smaller still.
void TFormMainF::OnMinMaxInfo(MINMAXINFO& info) const {
  RECT frame{0, 0, minimumClient_.width, minimumClient_.height};
  // Zero until Show has run, so the unscaled plan scaled to the current DPI stands in.
  if (frame.right == 0) frame = {0, 0, Scaled(MainWindowPlan::kStepsWidth, dpi_), Scaled(kMinimumHeight, dpi_)};
  ::AdjustWindowRectExForDpi(&frame, kStyle, FALSE, 0, static_cast<UINT>(dpi_));
  info.ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
}

void TFormMainF::RunDeferredErrors() {
  while (!deferredErrors_.empty()) {
    // Copied and popped before the box opens: its modal loop can queue more errors, and the loop
    // goes on until none are left.
    const std::string text = deferredErrors_.front();
    deferredErrors_.pop_front();
    ShowError(text);
  }
}

// What the logic shows and reads.

void TFormMainF::SetCaption(const std::string& caption) { ::SetWindowTextW(window_, WideFromUtf8(caption).c_str()); }

// Posted, so the close runs later through OnClose and its check, not inside the caller.
void TFormMainF::CloseWindow() { ::PostMessageW(window_, WM_CLOSE, 0, 0); }

void TFormMainF::FocusFirst(FirstFocus focus) {
  // Only the file-system choice puts the focus on the file-system list; any other puts it on
  // SpeedButton1.
  focusFirst_ = focus == FirstFocus::kFileSystems ? ui_.ComboBox1 : ui_.SpeedButton1;
  // While the window is hidden the focus is only remembered and Show applies it.
  if (::IsWindowVisible(window_)) ::SetFocus(focusFirst_);
}

void TFormMainF::SetDriveItems(const std::vector<std::string>& texts) { FillChoiceList(ui_.ComboBoxDevices, texts); }

void TFormMainF::ChooseDriveItem(int index) {
  ::SendMessageW(ui_.ComboBoxDevices, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TFormMainF::SetFileSystemItems(const std::vector<std::string>& texts) { FillChoiceList(ui_.ComboBox1, texts); }

// A drop-down list's items, none chosen; the open list is as wide as its
// longest item, so that every item can be read whole.
void TFormMainF::FillChoiceList(HWND list, const std::vector<std::string>& texts) const {
  ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
  const HDC dc = ::GetDC(list);
  const HGDIOBJ before = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(list, WM_GETFONT, 0, 0)));
  RECT box;
  ::GetWindowRect(list, &box);
  // The open list is never narrower than the closed box.
  int widest = box.right - box.left;
  for (const std::string& text : texts) {
    const std::wstring item = WideFromUtf8(text);
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, item.c_str(), static_cast<int>(item.size()), &size);
    // Each item's width plus a scroll bar and 8 scaled pixels, e.g. 200 + 17 + 8 = 225 against a
    // box of 150 gives 225.
    widest = std::max<int>(widest, size.cx + ::GetSystemMetrics(SM_CXVSCROLL) + Scaled(8, dpi_));
  }
  ::SelectObject(dc, before);
  ::ReleaseDC(list, dc);
  ::SendMessageW(list, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest), 0);
  ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

int TFormMainF::ChosenFileSystem() const {
  // CB_ERR, -1, when nothing is chosen.
  return static_cast<int>(::SendMessageW(ui_.ComboBox1, CB_GETCURSEL, 0, 0));
}

// Closes the open list too: a command item chosen from it can ask a question
// next, which must not open under the list.
void TFormMainF::ChooseFileSystemItem(int index) {
  ::SendMessageW(ui_.ComboBox1, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageW(ui_.ComboBox1, CB_SHOWDROPDOWN, FALSE, 0);
}

// The caption may be cut on screen; the tooltip carries the text given for it.
void TFormMainF::ShowOutputFolder(const std::string& caption, const std::string& tooltip) {
  ::SetWindowTextW(ui_.DelDirPath, WideFromUtf8(caption).c_str());
  const std::wstring tip = WideFromUtf8(tooltip);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(ui_.DelDirPath);
  tool.lpszText = const_cast<wchar_t*>(tip.c_str());
  ::SendMessageW(tooltips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  ::InvalidateRect(ui_.DelDirPath, nullptr, FALSE);
}

std::string TFormMainF::SearchText() const { return Utf8FromWide(WindowText(ui_.EditFileNameSearch)); }

void TFormMainF::ClearResultRows() {
  // The model changes first, then the list is told to redraw from it.
  rows_.Clear();
  list_->RowsReset();
}

void TFormMainF::AppendResultRows(const std::vector<std::size_t>& masterIndexes) {
  rows_.Append(masterIndexes);
  list_->RowsAppended();
}

void TFormMainF::SetAllResultRowsChecked(bool checked) {
  rows_.SetAllChecked(checked);
  list_->TicksChanged();
}

void TFormMainF::SortResultRows(int column) {
  // Sorted by the column using the form's state, then the whole list redrawn.
  rows_.SortBy(column, form_->State().ListView1);
  list_->RowsReset();
}

void TFormMainF::SetResultListEnabled(bool enabled) {
  ::EnableWindow(ui_.ListView2, enabled);
  // The background colour shows whether the list can be used.
  ListView_SetBkColor(ui_.ListView2, ColorOf(enabled ? LavenderPalette::kList : LavenderPalette::kListDisabled));
  ::InvalidateRect(ui_.ListView2, nullptr, TRUE);
}

void TFormMainF::ShowKeepFolders(bool checked) {
  ::SendMessageW(ui_.CheckBoxKeepFolders, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TFormMainF::CheckAllTicked() const {
  return ::SendMessageW(ui_.CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool TFormMainF::DeepListingTicked() const {
  return ::SendMessageW(ui_.CheckBoxDeepListing, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool TFormMainF::CarveTicked() const {
  return ::SendMessageW(ui_.CheckBoxCarve, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TFormMainF::SetCheckAll(bool checked) {
  ::SendMessageW(ui_.CheckBox1, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TFormMainF::SetStatusPanels(const std::optional<std::string>& panel0, const std::optional<std::string>& panel1) {
  // A missing panel text keeps the one it had; both parts are redrawn either way.
  if (panel0) statusTexts_[0] = WideFromUtf8(*panel0);
  if (panel1) statusTexts_[1] = WideFromUtf8(*panel1);
  // Owner-drawn parts carry no text of their own; DrawStatusPart reads statusTexts_.
  for (int part = 0; part < 2; ++part) {
    ::SendMessageW(ui_.StatusBar1, SB_SETTEXTW, static_cast<WPARAM>(part) | SBT_OWNERDRAW | SBT_NOBORDERS, 0);
  }
}

void TFormMainF::SetStatusMessage(const std::string& message) {
  statusTexts_[2] = WideFromUtf8(message);
  ::SendMessageW(ui_.StatusBar1, SB_SETTEXTW, 2 | SBT_OWNERDRAW | SBT_NOBORDERS, 0);
  // The whole message, when the part shows only its beginning.
  ::SendMessageW(ui_.StatusBar1, SB_SETTIPTEXTW, 2, reinterpret_cast<LPARAM>(statusTexts_[2].c_str()));
}

void TFormMainF::ShowProgressDetail(const std::string& detail) {
  // While non-empty this text replaces the message in part 2; an empty detail brings the message
  // back.
  progressDetail_ = WideFromUtf8(detail);
  ::SendMessageW(ui_.StatusBar1, SB_SETTEXTW, 2 | SBT_OWNERDRAW | SBT_NOBORDERS, 0);
}

void TFormMainF::SetPanelAllFile(const std::string& caption) {
  ::SetWindowTextW(ui_.PanelAllFile, WideFromUtf8(caption).c_str());
}

void TFormMainF::ShowProgress(bool visible, int position, const std::string& caption) {
  // The progress bar's object is found from its window.
  SpecialProgressBar& bar = SpecialProgressBar::Of(ui_.JvSpecialProgress1);
  bar.SetPosition(position);
  bar.SetCaption(WideFromUtf8(caption));
  // Visibility is changed only when it differs, so repeated calls do not redraw the bar
  // needlessly.
  if ((::IsWindowVisible(ui_.JvSpecialProgress1) != FALSE) != visible) {
    ::ShowWindow(ui_.JvSpecialProgress1, visible ? SW_SHOWNA : SW_HIDE);
  }
}

void TFormMainF::ShowPreview(const RowPreview& preview) {
  if (preview_) preview_->Show(preview);
}

void TFormMainF::SetCommandStates(const CommandStates& states) {
  // A control about to be disabled hands the focus to the list, not to the
  // next control ("Abort list-making", where Enter aborts).
  const HWND focused = ::GetFocus();
  // Each focused control is checked against the state that is about to disable it.
  if ((focused == ui_.SpeedButton4 && !states.restore) || (focused == ui_.SpeedButton3 && !states.scan) ||
      (focused == ui_.SpeedButton2 && !states.search) || (focused == ui_.DelDirPath && !states.outputFolder)) {
    ::SetFocus(ui_.ListView2);
  }
  ::EnableWindow(ui_.DelDirPath, states.outputFolder);
  ::EnableWindow(ui_.CheckBoxKeepFolders, states.outputFolder);
  ::EnableWindow(ui_.SpeedButton1, states.chooseSource);
  ::EnableWindow(ui_.ComboBoxDevices, states.chooseSource);
  ::EnableWindow(ui_.ComboBox1, states.chooseSource);
  ::EnableWindow(ui_.SpeedButton3, states.scan);
  ::EnableWindow(ui_.CheckBoxDeepListing, states.scan);
  ::EnableWindow(ui_.CheckBoxCarve, states.scan);
  ::EnableWindow(ui_.SpeedButton2, states.search);
  ::EnableWindow(ui_.SpeedButton4, states.restore);
}

void TFormMainF::LoadGuide(const std::string& rtf) { help_->LoadDocument(rtf); }

void TFormMainF::ShowGuide() { help_->ShowOverMainWindow(); }

void TFormMainF::ShowError(const std::string& text) { DialogPrompts::ShowError(window_, text); }

// The box opens from the message loop, after the worker's hand-over has
// returned: a hand-over must not run a dialog's loop of its own.
void TFormMainF::ShowErrorLater(const std::string& text) {
  // One message is posted per text, but the first handled drains the whole queue, so the later
  // ones find it empty.
  deferredErrors_.push_back(text);
  ::PostMessageW(window_, kDeferredErrorMessage, 0, 0);
}

void TFormMainF::ShowMessage(const std::string& text) { DialogPrompts::ShowMessage(window_, text); }

bool TFormMainF::Confirm(const std::string& question) { return DialogPrompts::Confirm(window_, question); }

std::optional<bool> TFormMainF::ConfirmOrCancel(const std::string& question) {
  return DialogPrompts::ConfirmOrCancel(window_, question);
}

std::optional<std::string> TFormMainF::ChooseFolder(const std::string& title, const std::string& startFolder) {
  return DialogPrompts::ChooseFolder(window_, title, startFolder);
}

std::optional<std::string> TFormMainF::ChooseDiskImage() { return DialogPrompts::ChooseDiskImage(window_); }

}  // namespace velmora::win32

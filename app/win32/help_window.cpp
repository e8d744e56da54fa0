/*
 * Creates the guide viewer's top-level window and a read-only RichEdit child filling it inside a
 * margin, passing the object through the create parameter so WindowProc can route messages to
 * Handle. LoadDocument streams the RTF string into the control through ReadRtf after resetting the
 * default format. Sizes follow the main window's DPI at creation and WM_DPICHANGED afterwards;
 * closing or Escape only hides the window.
 */
#include "app/win32/help_window.h"

#include <algorithm>
#include <cstring>

#include "app/core/layout/lavender_palette.h"
#include "app/win32/font_choice.h"
#include "app/win32/lavender_theme.h"

#include <richedit.h>

namespace velmora::win32 {

namespace {

constexpr wchar_t kClassName[] = L"VelmoraFormHelpF";
constexpr wchar_t kCaption[] = L" Velmora HELP";
constexpr int kFontHeight = 11;
constexpr int kTwipsPerPoint = 20;

// The RTF bytes that EM_STREAMIN takes, piece by piece.
struct RtfStream {
  const std::string* text;
  std::size_t done = 0;
};

DWORD CALLBACK ReadRtf(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* got) {
  auto& stream = *reinterpret_cast<RtfStream*>(cookie);
  // At most what RichEdit asked for and at most what is left; a negative request counts as 0, and
  // a count of 0 at the end tells RichEdit the stream is done.
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(0L, wanted)),
                                                  stream.text->size() - stream.done);
  std::memcpy(buffer, stream.text->data() + stream.done, count);
  stream.done += count;
  *got = static_cast<LONG>(count);
  return 0;
}

// Text that the document gives no font of its own: Tahoma, 11 pixels high,
// Central European.
void SetDefaultFormat(HWND edit) {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET;
  // Pixels at 96 dpi to twips: 11 * 72 * 20 / 96 gives 165, that is 8.25 points.
  format.yHeight = kFontHeight * 72 * kTwipsPerPoint / USER_DEFAULT_SCREEN_DPI;
  format.bCharSet = EASTEUROPE_CHARSET;
  ::lstrcpynW(format.szFaceName, L"Tahoma", LF_FACESIZE);
  ::SendMessageW(edit, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

// RichEdit draws its text at the dots per inch that the system had when the
// program started, whatever screen the window is on: on a screen with others
// the text is zoomed by their ratio, so that it keeps its size there.
void ZoomToDpi(HWND edit, int dpi) {
  const auto system = static_cast<LPARAM>(::GetDpiForSystem());
  ::SendMessageW(edit, EM_SETZOOM, static_cast<WPARAM>(dpi), system != 0 ? system : USER_DEFAULT_SCREEN_DPI);
}

}  // namespace

void TFormHelpF::RegisterClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = BrushOf(LavenderPalette::kWindow);
  windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.lpszClassName = kClassName;
  ::RegisterClassExW(&windowClass);
}

TFormHelpF::TFormHelpF(HWND mainWindow, HINSTANCE instance) : mainWindow_(mainWindow) {
  const int dpi = DpiOf(mainWindow);
  // The client area at the main window's DPI: 568 by 302 at 96 dpi, 852 by 453 at 144 dpi.
  RECT frame{0, 0, Scaled(kClientWidth, dpi), Scaled(kClientHeight, dpi)};
  const DWORD style = WS_OVERLAPPEDWINDOW;
  ::AdjustWindowRectExForDpi(&frame, style, FALSE, 0, static_cast<UINT>(dpi));
  window_ = ::CreateWindowExW(0, kClassName, kCaption, style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                              frame.bottom - frame.top, mainWindow, nullptr, instance, this);
  richEditHelp_ = ::CreateWindowExW(0, MSFTEDIT_CLASS, L"",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY |
                                        ES_AUTOVSCROLL | ES_NOHIDESEL,
                                    0, 0, 0, 0, window_, nullptr, instance, nullptr);
  ::SendMessageW(richEditHelp_, EM_SETBKGNDCOLOR, 0, ColorOf(LavenderPalette::kInput));
  SetDefaultFormat(richEditHelp_);
  ZoomToDpi(richEditHelp_, dpi);
  LayOut();
}

TFormHelpF::~TFormHelpF() {
  if (window_ != nullptr) ::DestroyWindow(window_);
}

void TFormHelpF::LoadDocument(const std::string& rtf) {
  ::SetWindowTextW(richEditHelp_, L"");
  SetDefaultFormat(richEditHelp_);
  RtfStream stream{&rtf};
  EDITSTREAM edit{};
  edit.dwCookie = reinterpret_cast<DWORD_PTR>(&stream);
  edit.pfnCallback = ReadRtf;
  ::SendMessageW(richEditHelp_, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&edit));
  ::SendMessageW(richEditHelp_, EM_SETSEL, 0, 0);
  ::SendMessageW(richEditHelp_, WM_VSCROLL, SB_TOP, 0);
}

void TFormHelpF::ShowOverMainWindow() {
  // Centred over the main window only on the first show; later shows keep wherever the user moved
  // it.
  if (!placed_) {
    RECT main;
    RECT own;
    ::GetWindowRect(mainWindow_, &main);
    ::GetWindowRect(window_, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    ::SetWindowPos(window_, nullptr, (main.left + main.right - width) / 2, (main.top + main.bottom - height) / 2, 0,
                   0, SWP_NOSIZE | SWP_NOZORDER);
    placed_ = true;
  }
  ::ShowWindow(window_, SW_SHOW);
  ::SetForegroundWindow(window_);
  ::SetFocus(richEditHelp_);
}

std::wstring TFormHelpF::Text() const {
  GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
  const auto units = static_cast<std::size_t>(
      ::SendMessageW(richEditHelp_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
  // One unit more for the terminator EM_GETTEXTEX writes; the string is then cut to the count it
  // reports.
  std::wstring text(units + 1, L'\0');
  GETTEXTEX get{};
  get.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  get.flags = GT_DEFAULT;
  get.codepage = 1200;  // UTF-16
  const auto got = ::SendMessageW(richEditHelp_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                  reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, got)));
  return text;
}

bool TFormHelpF::HandleKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE) return false;
  // Only for a key sent to the viewer or to a window inside it, such as the RichEdit control.
  if (message.hwnd != window_ && ::GetAncestor(message.hwnd, GA_ROOT) != window_) return false;
  ::ShowWindow(window_, SW_HIDE);
  return true;
}

void TFormHelpF::LayOut() {
  RECT client;
  ::GetClientRect(window_, &client);
  // A client smaller than two margins gives the control zero size rather than a negative one.
  const int margin = Scaled(kMargin, DpiOf(window_));
  ::SetWindowPos(richEditHelp_, nullptr, margin, margin, std::max(0L, client.right - 2 * margin),
                 std::max(0L, client.bottom - 2 * margin), SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK TFormHelpF::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object pointer is stored here so later messages reach Handle; messages before this one
  // find no pointer and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TFormHelpF*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || self->window_ == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT TFormHelpF::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      LayOut();
      return 0;
    case WM_CLOSE:  // only hidden: the next guide command shows it again
      ::ShowWindow(window_, SW_HIDE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = ::BeginPaint(window_, &paint);
      // A one-pixel frame just outside the RichEdit control, from its screen rectangle mapped into
      // the viewer's client coordinates.
      RECT box;
      ::GetWindowRect(richEditHelp_, &box);
      ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&box), 2);
      ::InflateRect(&box, 1, 1);
      DrawFrame(dc, box, LavenderPalette::kGuideBorder);
      ::EndPaint(window_, &paint);
      return 0;
    }
    case WM_DPICHANGED: {
      // The new DPI is in the high word of wParam; lParam points to the rectangle Windows suggests
      // for that DPI, which the window takes.
      ZoomToDpi(richEditHelp_, HIWORD(wParam));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_NCDESTROY: {
      // window_ is cleared first, so WindowProc sends any later message straight to DefWindowProcW
      // and the destructor does not destroy the window again.
      const HWND window = window_;
      window_ = nullptr;
      return ::DefWindowProcW(window, message, wParam, lParam);
    }
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace velmora::win32

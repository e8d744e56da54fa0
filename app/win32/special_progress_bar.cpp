/*
 * Makes a custom progress window: RegisterClass must run once before Create. WM_NCCREATE attaches
 * a SpecialProgressBar to the window, Of finds it again, and WM_NCDESTROY deletes it. Position and
 * caption changes invalidate the window, and WM_PAINT draws the blocks and caption into a memory
 * bitmap before copying it out.
 */
#include "app/win32/special_progress_bar.h"

#include <algorithm>

#include "app/core/layout/lavender_palette.h"
#include "app/win32/lavender_theme.h"

namespace velmora::win32 {

namespace {

constexpr wchar_t kClassName[] = L"VelmoraSpecialProgress";
constexpr int kBlockWidth = 7;
constexpr int kBlockGap = 1;
constexpr int kCaptionMargin = 4;

// The colour at `x` out of `width`: x 0 gives `from`, and x equal to width gives `to`.
Rgb Blend(Rgb from, Rgb to, int x, int width) {
  const auto mix = [x, width](int a, int b) { return static_cast<std::uint8_t>(a + (b - a) * x / width); };
  return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

}  // namespace

void SpecialProgressBar::RegisterClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  ::RegisterClassExW(&windowClass);
}

HWND SpecialProgressBar::Create(HWND parent, int id, HINSTANCE instance) {
  return ::CreateWindowExW(0, kClassName, L"", WS_CHILD, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

SpecialProgressBar& SpecialProgressBar::Of(HWND bar) {
  return *reinterpret_cast<SpecialProgressBar*>(::GetWindowLongPtrW(bar, GWLP_USERDATA));
}

void SpecialProgressBar::SetPosition(int position) {
  // Positions outside 0..1000 are clamped: 1200 becomes 1000.
  position = std::clamp(position, kMinimum, kMaximum);
  if (position == position_) return;
  position_ = position;
  ::InvalidateRect(window_, nullptr, FALSE);
}

void SpecialProgressBar::SetCaption(const std::wstring& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  ::InvalidateRect(window_, nullptr, FALSE);
}

LRESULT CALLBACK SpecialProgressBar::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new SpecialProgressBar(window)));
      break;
    case WM_NCDESTROY:
      // The window owns its object, so it is deleted here, and the pointer cleared.
      delete &Of(window);
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    case WM_ERASEBKGND:
      // Skipping the erase avoids flicker.
      return 1;  // painted whole, off screen
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = ::BeginPaint(window, &paint);
      RECT area;
      ::GetClientRect(window, &area);
      // Drawn off screen first, so that the moving bar does not flicker.
      const HDC buffer = ::CreateCompatibleDC(dc);
      // The bitmap is at least 1 by 1, even when the window has no area yet.
      const HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max(1L, area.right), std::max(1L, area.bottom));
      const HGDIOBJ before = ::SelectObject(buffer, bitmap);
      Of(window).Paint(buffer, area);
      ::BitBlt(dc, 0, 0, area.right, area.bottom, buffer, 0, 0, SRCCOPY);
      ::SelectObject(buffer, before);
      ::DeleteObject(bitmap);
      ::DeleteDC(buffer);
      ::EndPaint(window, &paint);
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void SpecialProgressBar::Paint(HDC dc, const RECT& area) const {
  ::FillRect(dc, &area, BrushOf(LavenderPalette::kProgressBackground));
  const int width = area.right - area.left;
  // A width of 200 at position 500 gives 100 filled pixels. Blocks start every 8 pixels, at x = 0,
  // 8, ..., 96, and the last one is cut to 4 pixels.
  const int filled = width * (position_ - kMinimum) / (kMaximum - kMinimum);
  for (int x = 0; x < filled; x += kBlockWidth + kBlockGap) {
    const RECT block{x, area.top + 1, x + std::min(kBlockWidth, filled - x), area.bottom - 1};
    // The colour comes from the block's place on the whole bar, so the blocks keep their colours
    // as the bar fills.
    const Rgb color = Blend(LavenderPalette::kProgressStart, LavenderPalette::kProgressEnd, x, std::max(1, width - 1));
    ::FillRect(dc, &block, BrushOf(color));
  }
  // The stock GUI font stands in until SetFont gives one.
  const HGDIOBJ before = ::SelectObject(dc, font_ != nullptr ? font_ : ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ColorOf(LavenderPalette::kText));
  // DT_PATH_ELLIPSIS cuts a long caption in the middle, inside the margins.
  RECT text{area.left + kCaptionMargin, area.top, area.right - kCaptionMargin, area.bottom};
  ::DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS);
  ::SelectObject(dc, before);
}

}  // namespace velmora::win32

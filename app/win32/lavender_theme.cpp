/*
 * Turns palette colours into GDI colours and brushes and draws the lavender look: vertical
 * gradients row by row, frames of a given thickness, and button faces whose fill follows the
 * disabled, pressed and hot states in that order of priority. Brushes are cached per colour behind
 * a mutex.
 */
#include "app/win32/lavender_theme.h"

#include <map>
#include <mutex>

namespace velmora::win32 {

namespace {

// Integer interpolation: from 200 to 100 at step 3 of 4 gives 200 + (-300 / 4) = 125.
int Blend(int from, int to, int step, int steps) { return from + (to - from) * step / steps; }

}  // namespace

COLORREF ColorOf(Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

HBRUSH BrushOf(Rgb rgb) {
  static std::mutex lock;
  static std::map<COLORREF, HBRUSH> brushes;
  const std::lock_guard guard(lock);
  const COLORREF color = ColorOf(rgb);
  auto found = brushes.find(color);
  if (found == brushes.end()) found = brushes.emplace(color, ::CreateSolidBrush(color)).first;
  return found->second;
}

void FillGradient(HDC dc, const RECT& rect, Rgb top, Rgb bottom) {
  const int steps = rect.bottom - rect.top;
  for (int line = 0; line < steps; ++line) {
    // The last row gets the bottom colour exactly; a one-row rectangle divides by 1 and gets the
    // top colour, with no division by zero.
    const int last = steps > 1 ? steps - 1 : 1;
    const COLORREF color = RGB(Blend(top.red, bottom.red, line, last), Blend(top.green, bottom.green, line, last),
                               Blend(top.blue, bottom.blue, line, last));
    // ExtTextOutW with ETO_OPAQUE and no text fills the row with the background colour.
    const RECT row{rect.left, rect.top + line, rect.right, rect.top + line + 1};
    ::SetBkColor(dc, color);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
  }
}

void DrawFrame(HDC dc, const RECT& rect, Rgb color, int thickness) {
  const HBRUSH brush = BrushOf(color);
  RECT edge = rect;
  // Each round draws one ring and moves one pixel inward, stopping early once the rectangle is too
  // small to frame.
  for (int i = 0; i < thickness && edge.right - edge.left > 1 && edge.bottom - edge.top > 1; ++i) {
    ::FrameRect(dc, &edge, brush);
    ::InflateRect(&edge, -1, -1);
  }
}

void DrawButtonFace(HDC dc, const RECT& rect, const ButtonLook& look) {
  Rgb border = look.toolButton ? LavenderPalette::kToolButtonBorder : LavenderPalette::kButtonBorder;
  if (look.disabled) {
    ::FillRect(dc, &rect, BrushOf(LavenderPalette::kButtonDisabled));
    border = LavenderPalette::kButtonDisabledBorder;
  } else if (look.pressed) {
    ::FillRect(dc, &rect, BrushOf(LavenderPalette::kButtonPressed));
  } else if (look.hot) {
    FillGradient(dc, rect, LavenderPalette::kButtonHotTop, LavenderPalette::kButtonHotBottom);
    if (!look.toolButton) border = LavenderPalette::kButtonHotBorder;
  } else {
    FillGradient(dc, rect, LavenderPalette::kButtonTop, LavenderPalette::kButtonBottom);
  }
  // Focus draws a two-pixel focus border in place of the state's own border.
  if (look.focused && !look.disabled) {
    DrawFrame(dc, rect, LavenderPalette::kFocusBorder, 2);
  } else {
    DrawFrame(dc, rect, border);
  }
}

COLORREF ButtonTextColor(const ButtonLook& look) {
  return ColorOf(look.disabled ? LavenderPalette::kDisabledText : LavenderPalette::kText);
}

}  // namespace velmora::win32

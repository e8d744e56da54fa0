#pragma once
#include "app/core/layout/lavender_palette.h"

#include <windows.h>

namespace velmora::win32 {

COLORREF ColorOf(Rgb rgb);
// A solid brush of the colour, made once and kept for the program's life.
HBRUSH BrushOf(Rgb rgb);

// Fills `rect` with a vertical gradient from `top` to `bottom`.
void FillGradient(HDC dc, const RECT& rect, Rgb top, Rgb bottom);
// A frame of `thickness` pixels just inside `rect`.
void DrawFrame(HDC dc, const RECT& rect, Rgb color, int thickness = 1);

// How a button is to look.
struct ButtonLook {
  bool pressed = false;
  bool hot = false;       // under the mouse
  bool disabled = false;
  bool focused = false;
  bool toolButton = false;  // a toolbar's, with its own border colour
};
// A lavender button's face and border; the caption is drawn by the caller.
void DrawButtonFace(HDC dc, const RECT& rect, const ButtonLook& look);
// The caption's colour for that look.
COLORREF ButtonTextColor(const ButtonLook& look);

}  // namespace velmora::win32

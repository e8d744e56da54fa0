#pragma once
#include <string>

#include <windows.h>

namespace velmora::win32 {

// The window's fonts: Tahoma (or Segoe UI for the status bar) where it is
// installed, else the closest there is, at a character height in pixels at
// 96 dots per inch, scaled to `dpi`. Each is made once and kept for the
// program's life.
HFONT TahomaFont(int pixelHeight, int dpi, bool bold = false);
HFONT SegoeUiFont(int pixelHeight, int dpi);

// The largest Tahoma, from `pixelHeight` down to 8 pixels, in which `text`
// fits into `width` pixels (at `dpi`): a caption keeps the size and place the
// layout gives its control even where the font is wider than Tahoma.
HFONT TahomaFontToFit(int pixelHeight, int dpi, const std::wstring& text, int width);

// The dots per inch of the screen that `window` is on (96 without one).
int DpiOf(HWND window);
// `value`, in pixels at 96 dots per inch, at `dpi`.
int Scaled(int value, int dpi);

}  // namespace velmora::win32

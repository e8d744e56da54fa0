#pragma once
#include <QFont>

namespace velmora {

// The window's fonts: Tahoma (or Segoe UI for the status bar) where it is
// installed, else the closest sans-serif there is, at a character height in
// pixels.
QFont TahomaFont(int pixelHeight);
QFont SegoeUiFont(int pixelHeight);

}  // namespace velmora

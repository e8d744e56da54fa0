#pragma once
#include <QFont>
#include <QString>

class QWidget;

namespace velmora {

// The window's fonts: Tahoma (or Segoe UI for the status bar) where it is
// installed, else the closest sans-serif there is, at a character height in
// pixels.
QFont TahomaFont(int pixelHeight);
QFont SegoeUiFont(int pixelHeight);

// Where a caption must keep the size and place the layout gives its control
// but the font in use is wider than Tahoma, the control's font is made just
// small enough (down to 8 pixels) for `text` to fit into `width` pixels.
void ShrinkFontToFit(QWidget& control, const QString& text, int width);

}  // namespace velmora

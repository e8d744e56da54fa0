/*
 * Picks a font family as the first name in a preference list that the font database reports
 * installed, and falls back to the system's general font. It then builds pixel-sized sans-serif
 * fonts from that family. ShrinkFontToFit steps a control's font down one pixel at a time until
 * the text fits.
 */
#include "app/window/font_choice.h"

#include <initializer_list>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>
#include <QStringList>

namespace velmora {

namespace {

QString FirstInstalled(std::initializer_list<const char*> families) {
  const QStringList installed = QFontDatabase::families();
  for (const char* family : families) {
    if (installed.contains(QString::fromLatin1(family), Qt::CaseInsensitive)) return QString::fromLatin1(family);
  }
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont SansFont(const QString& family, int pixelHeight) {
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelHeight);
  return font;
}

}  // namespace

QFont TahomaFont(int pixelHeight) {
  // The static local means the installed families are searched once, on the first call, and the
  // result is kept for the rest of the process.
  static const QString family =
      FirstInstalled({"Tahoma", "Liberation Sans", "Arial", "Arimo", "Noto Sans", "DejaVu Sans"});
  return SansFont(family, pixelHeight);
}

QFont SegoeUiFont(int pixelHeight) {
  static const QString family =
      FirstInstalled({"Segoe UI", "Liberation Sans", "Arial", "Noto Sans", "Tahoma", "DejaVu Sans"});
  return SansFont(family, pixelHeight);
}

void ShrinkFontToFit(QWidget& control, const QString& text, int width) {
  constexpr int kSmallest = 8;
  QFont font = control.font();
  // The loop stops at 8 pixels even if the text is still too wide. For example, 11 pixels with
  // text 130 wide into 120 tries 10, then 9, until it fits. A font sized in points reports
  // pixelSize -1 and is left as it is.
  while (font.pixelSize() > kSmallest && QFontMetrics(font).horizontalAdvance(text) > width) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  control.setFont(font);
}

}  // namespace velmora

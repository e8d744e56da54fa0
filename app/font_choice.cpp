/*
 * Picks, once per font, the first installed family from a preference list, falling back to the
 * system's general font, and builds a sans-serif QFont of that family at a pixel height.
 */
#include "app/font_choice.h"

#include <initializer_list>

#include <QFontDatabase>
#include <QStringList>

namespace velmora {

namespace {

QString FirstInstalled(std::initializer_list<const char*> families) {
  const QStringList installed = QFontDatabase::families();
  for (const char* family : families) {
    // Matched without regard to case, but the name returned is the list's own spelling.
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
  // Static, so the font database is searched only on the first call.
  static const QString family =
      FirstInstalled({"Tahoma", "Verdana", "DejaVu Sans", "Liberation Sans", "Noto Sans", "Arial"});
  return SansFont(family, pixelHeight);
}

QFont SegoeUiFont(int pixelHeight) {
  static const QString family =
      FirstInstalled({"Segoe UI", "Noto Sans", "DejaVu Sans", "Liberation Sans", "Tahoma", "Arial"});
  return SansFont(family, pixelHeight);
}

}  // namespace velmora

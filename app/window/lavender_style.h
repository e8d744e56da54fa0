#pragma once
#include <QColor>
#include <QString>

class QApplication;

namespace velmora {

// "Lavender Classico": the program's own look, a style sheet in lavender tones
// over Qt's Fusion style. The progress bar's colours belong to it.
struct LavenderColors {
  static QColor BarStart() { return QColor(0xD3, 0xD3, 0xDD); }
  static QColor BarEnd() { return QColor(0xC9, 0xC9, 0xD6); }
  static QColor BarBackground() { return QColor(0xE7, 0xE7, 0xED); }
};

QString LavenderClassicoStyleSheet();
void ApplyLavenderClassico(QApplication& application);

}  // namespace velmora

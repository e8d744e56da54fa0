/*
 * Draws the closed field of a combo box with the chosen item cut to fit. TextRoom asks the style
 * for the width of the edit field. ShownText passes that width, with a font-metrics measure, to
 * FitChoiceItem. paintEvent draws the frame first and then the label with the cut text, while the
 * constructor keeps the whole item as the tooltip.
 */
#include "app/window/choice_box.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "app/core/layout/choice_item_text.h"

namespace velmora {

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
  // The tooltip follows every change of the current text, including changes made by code, so it
  // always holds the uncut item.
  connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) { setToolTip(text); });
}

int ChoiceBox::TextRoom() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
}

QString ChoiceBox::ShownText() const {
  const QFontMetrics metrics = fontMetrics();
  const auto width = [&metrics](std::string_view text) {
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  };
  return QString::fromStdString(FitChoiceItem(currentText().toStdString(), TextRoom(), width));
}

void ChoiceBox::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  // The frame and arrow are drawn from the untouched option, and only the label pass gets the cut
  // text, so the box keeps its size.
  option.currentText = ShownText();
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace velmora

/*
 * A one-line widget that paints its own text. ShownText elides text_ at the right to the width
 * less both margins. paintEvent draws the styled background and then that string. The tooltip is
 * refreshed on each text change and each resize, so it holds the whole text only while the text is
 * cut.
 */
#include "app/window/elided_label.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace velmora {

namespace {
// What the text keeps free on each side.
constexpr int kTextMargin = 2;
// The width that minimumSizeHint asks for, whatever the text.
constexpr int kSmallestWidth = 16;
}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_StyledBackground);
  // The Ignored horizontal policy lets the layout give less than sizeHint, so a long text never
  // forces a wider window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& text) {
  // An unchanged text skips the tooltip refresh and the repaint.
  if (text == text_) return;
  text_ = text;
  UpdateToolTip();
  update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

QString ElidedLabel::ShownText() const {
  // Clamped at 0, so a label narrower than its two margins elides to nothing instead of being
  // passed a negative width.
  return fontMetrics().elidedText(text_, Qt::ElideRight, std::max(0, width() - 2 * kTextMargin));
}

bool ElidedLabel::IsElided() const { return ShownText() != text_; }

QSize ElidedLabel::sizeHint() const {
  // Full text width plus both margins; the layout may still give less because of the Ignored
  // policy.
  return {fontMetrics().horizontalAdvance(text_) + 2 * kTextMargin, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const { return {kSmallestWidth, fontMetrics().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(rect().adjusted(kTextMargin, 0, -kTextMargin, 0), static_cast<int>(alignment_) | Qt::TextSingleLine,
                   ShownText());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateToolTip();
}

void ElidedLabel::UpdateToolTip() { setToolTip(IsElided() ? text_ : QString()); }

}  // namespace velmora

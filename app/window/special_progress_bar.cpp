/*
 * Draws an activity bar with its caption centred over it. SetPosition clamps to
 * kMinimum..kMaximum, and both setters repaint only on a real change. paintEvent covers the whole
 * widget, then fills the share up to the position with gapped blocks. Each block's colour is
 * blended by its place across the full width.
 */
#include "app/window/special_progress_bar.h"

#include <algorithm>

#include <QPainter>

#include "app/window/font_choice.h"
#include "app/window/lavender_style.h"

namespace velmora {

namespace {

constexpr int kBlockWidth = 7;
constexpr int kBlockGap = 1;

QColor Blend(const QColor& from, const QColor& to, double share) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share));
}

}  // namespace

SpecialProgressBar::SpecialProgressBar(QWidget* parent) : QWidget(parent) {
  setFont(TahomaFont(11));
  // paintEvent fills every pixel, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SpecialProgressBar::SetPosition(int position) {
  position = std::clamp(position, kMinimum, kMaximum);
  if (position == position_) return;
  position_ = position;
  update();
}

void SpecialProgressBar::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void SpecialProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), LavenderColors::BarBackground());
  // Multiplies before dividing so integer division does not round small shares to zero. Example: a
  // width of 400 at position 250 fills 100 pixels, in blocks at x = 0, 8, …, 96, the last cut to 4
  // pixels.
  const int filled = width() * (position_ - kMinimum) / (kMaximum - kMinimum);
  for (int x = 0; x < filled; x += kBlockWidth + kBlockGap) {
    // The colour depends on x over the whole width, so a half-full bar only reaches the midway
    // colour. The guard avoids dividing by zero on a one-pixel bar.
    const double share = width() > 1 ? static_cast<double>(x) / (width() - 1) : 0.0;
    painter.fillRect(QRect(x, 1, std::min(kBlockWidth, filled - x), height() - 2),
                     Blend(LavenderColors::BarStart(), LavenderColors::BarEnd(), share));
  }
  painter.setPen(QColor(0x2E, 0x2A, 0x4A));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(caption_, Qt::ElideMiddle, width() - 8));
}

}  // namespace velmora

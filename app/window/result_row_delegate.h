#pragma once
#include <QStyledItemDelegate>

namespace velmora {

// Draws the result list's rows as the style does, but never lower than the
// tick box needs: with the small list font a row would otherwise cut the
// box's top and bottom off.
class ResultRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // Free space above and below the tick box.
  static constexpr int kTickMargin = 2;

  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace velmora

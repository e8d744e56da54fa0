/*
 * Raises each row's height to at least the style's check-indicator height plus kTickMargin above
 * and below. Without a view the application's style is used. An indicator of 13 pixels gives rows
 * of at least 17.
 */
#include "app/window/result_row_delegate.h"

#include <algorithm>

#include <QApplication>
#include <QStyle>

namespace velmora {

QSize ResultRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  const QWidget* view = option.widget;
  const QStyle* style = view != nullptr ? view->style() : QApplication::style();
  const int tick = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, view);
  size.setHeight(std::max(size.height(), tick + 2 * kTickMargin));
  return size;
}

}  // namespace velmora

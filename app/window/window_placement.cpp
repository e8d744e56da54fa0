#include "app/window/window_placement.h"

namespace velmora {

WindowPlacement PlaceWindow(const QRect& available, const QSize& preferred, const QSize& minimum,
                            const QMargins& frame) {
  const QSize room = available.size().shrunkBy(frame).expandedTo(QSize(1, 1));
  WindowPlacement placement;
  placement.client = preferred.expandedTo(minimum).boundedTo(room);
  placement.minimumClient = minimum.boundedTo(placement.client);
  const QSize frameSize = placement.client.grownBy(frame);
  placement.frame = QRect(available.topLeft() + QPoint((available.width() - frameSize.width()) / 2,
                                                      (available.height() - frameSize.height()) / 2),
                          frameSize);
  return placement;
}

}  // namespace velmora

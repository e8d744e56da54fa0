/*
 * Converts Qt's rectangle, sizes and margins into the core's pixel types and lets PlaceOnWorkArea
 * decide. It turns the frame, client size and minimum client size back into Qt types, field for
 * field.
 */
#include "app/window/window_placement.h"

namespace velmora {

WindowPlacement PlaceWindow(const QRect& available, const QSize& preferred, const QSize& minimum,
                              const QMargins& frame) {
  const ScreenPlacement placed = PlaceOnWorkArea(
      PixelRect{available.x(), available.y(), available.width(), available.height()},
      PixelSize{preferred.width(), preferred.height()}, PixelSize{minimum.width(), minimum.height()},
      PixelMargins{frame.left(), frame.top(), frame.right(), frame.bottom()});
  return {QRect(placed.frame.left, placed.frame.top, placed.frame.width, placed.frame.height),
          QSize(placed.client.width, placed.client.height),
          QSize(placed.minimumClient.width, placed.minimumClient.height)};
}

}  // namespace velmora

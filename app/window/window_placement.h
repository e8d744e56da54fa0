#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>

#include "app/core/layout/window_placement.h"

namespace velmora {

// Where a top-level window goes on a screen, in Qt's terms (the core's
// PlaceOnWorkArea decides), all in the window system's logical pixels.
struct WindowPlacement {
  QRect frame;          // the window with its frame: inside the work area
  QSize client;         // the window's own size, without the frame
  QSize minimumClient;  // no larger than the client size
};

WindowPlacement PlaceWindow(const QRect& available, const QSize& preferred, const QSize& minimum,
                              const QMargins& frame);

}  // namespace velmora

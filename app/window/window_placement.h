#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>

namespace velmora {

// Where a top-level window goes on a screen, all in the window system's
// logical pixels.
struct WindowPlacement {
  QRect frame;          // the window with its frame: inside the work area
  QSize client;         // the window's own size, without the frame
  QSize minimumClient;  // no larger than the client size
};

// Places a window that would like `preferred` client size and needs
// `minimum` (both without the frame) on a screen whose work area is
// `available`, given the window system's `frame` around it: the sizes are cut
// to what fits the work area, frame included, and the frame is centred on it.
WindowPlacement PlaceWindow(const QRect& available, const QSize& preferred, const QSize& minimum,
                            const QMargins& frame);

}  // namespace velmora

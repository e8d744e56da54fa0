#pragma once

namespace velmora {

// Sizes and places on a screen, in the window system's logical pixels.
struct PixelSize {
  int width = 0;
  int height = 0;
};
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};
struct PixelMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Where a top-level window goes on a screen.
struct ScreenPlacement {
  PixelRect frame;            // the window with its frame: inside the work area
  PixelSize client;           // the window's own size, without the frame
  PixelSize minimumClient;    // no larger than the client size
};

// Places a window that would like `preferred` client size and needs
// `minimum` (both without the frame) on a screen whose work area is
// `available`, given the window system's `frame` around it: the sizes are cut
// to what fits the work area, frame included, and the frame is centred on it.
ScreenPlacement PlaceOnWorkArea(const PixelRect& available, const PixelSize& preferred, const PixelSize& minimum,
                            const PixelMargins& frame);

}  // namespace velmora

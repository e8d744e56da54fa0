/*
 * Fits a window's client and minimum sizes to a work area less its frame, and centres the framed
 * window on that area.
 */
#include "app/core/layout/window_placement.h"

#include <algorithm>

namespace velmora {

ScreenPlacement PlaceOnWorkArea(const PixelRect& available, const PixelSize& preferred, const PixelSize& minimum,
                            const PixelMargins& frame) {
  // The room is at least 1 even when the frame is larger than the work area.
  const PixelSize room{std::max(1, available.width - frame.left - frame.right),
                       std::max(1, available.height - frame.top - frame.bottom)};
  ScreenPlacement placement;
  // Preferred is raised to minimum, then capped to the room. With a 1920 x 1040 work area, a frame
  // of 8, 31, 8, 8 and a preferred size of 778 x 416, the frame is 794 x 455 at (563, 292).
  placement.client = {std::min(std::max(preferred.width, minimum.width), room.width),
                      std::min(std::max(preferred.height, minimum.height), room.height)};
  placement.minimumClient = {std::min(minimum.width, placement.client.width),
                             std::min(minimum.height, placement.client.height)};
  const PixelSize frameSize{placement.client.width + frame.left + frame.right,
                            placement.client.height + frame.top + frame.bottom};
  placement.frame = {available.left + (available.width - frameSize.width) / 2,
                     available.top + (available.height - frameSize.height) / 2, frameSize.width, frameSize.height};
  return placement;
}

}  // namespace velmora

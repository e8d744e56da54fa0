#pragma once
#include <cstddef>
#include <vector>

#include <windows.h>

namespace velmora::win32 {

// Decodes a picture held in memory with the system's imaging component
// (WIC: JPEG, PNG, GIF, BMP, TIFF, icons, and what codecs the system has),
// scaled down to fit `maxWidth` × `maxHeight` keeping its proportions (never
// up), into a 32-bit bitmap the caller owns. Null when it cannot be decoded.
// Needs COM on the calling thread.
HBITMAP DecodePicture(const std::vector<std::byte>& bytes, int maxWidth, int maxHeight);

}  // namespace velmora::win32

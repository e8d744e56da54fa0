#pragma once
#include "platform/byte_reader.h"

namespace velmora {

// How the preview shows a row's file.
enum class PreviewKind {
  kMessage,  // no file: a sentence in its place (nothing chosen, or the disk is busy)
  kPicture,  // decoded by the window's toolkit and scaled to fit
  kText,     // the first part, as text
  kHex,      // offsets, bytes in hex, and the characters they stand for
};

// Whether `start`, a file's first bytes, opens a picture that both windows
// decode: JPEG, PNG, GIF, BMP, TIFF, WebP or an icon.
bool StartsAsPicture(ByteSpan start);

}  // namespace velmora

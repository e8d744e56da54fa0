/*
 * Recognises picture files by fixed byte signatures at known offsets in a file's first bytes.
 * StartsAsPicture tries each entry of the table through HasAt and answers true at the first match.
 */
#include "app/core/preview/preview_kind.h"

#include <array>
#include <string_view>

namespace velmora {

namespace {

struct PictureSignature {
  std::size_t offset;
  std::string_view bytes;
};

// A string_view made from a literal alone stops at its first zero byte, so entries holding zeros
// give their length explicitly.
constexpr std::array<PictureSignature, 9> kSignatures = {{
    {0, std::string_view("\xFF\xD8\xFF", 3)},            // JPEG
    {0, std::string_view("\x89PNG\r\n\x1A\n", 8)},      // PNG
    {0, "GIF87a"},
    {0, "GIF89a"},
    {0, "BM"},                                           // BMP
    {0, std::string_view("II*\0", 4)},                   // TIFF, little-endian
    {0, std::string_view("MM\0*", 4)},                   // TIFF, big-endian
    {8, "WEBP"},                                         // after "RIFF" and a length
    {0, std::string_view("\0\0\1\0", 4)},               // ICO
}};

bool HasAt(ByteSpan start, const PictureSignature& signature) {
  // A start shorter than offset plus signature length cannot match, so an empty file is never a
  // picture and WebP needs at least 12 bytes.
  if (start.size() < signature.offset + signature.bytes.size()) return false;
  for (std::size_t i = 0; i < signature.bytes.size(); ++i) {
    if (static_cast<char>(start[signature.offset + i]) != signature.bytes[i]) return false;
  }
  return true;
}

}  // namespace

bool StartsAsPicture(ByteSpan start) {
  for (const PictureSignature& signature : kSignatures) {
    if (HasAt(start, signature)) return true;
  }
  return false;
}

}  // namespace velmora

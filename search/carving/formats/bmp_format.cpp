// BMP: the file header gives the file's size. It is believed only when the
// headers around it are sane: a known info-header size, one plane, a known
// bit depth, a picture that has a size, pixel data that starts after the
// headers and, for uncompressed pictures, fits in the file.
#include <cstdlib>

#include "search/carving/carved_format.h"

namespace velmora::carving {
namespace {

constexpr FileKind kBmpKind{"BMP", "bmp"};
// Both the size bound the carver applies while following a BMP and the largest file size SaneSize
// accepts from a header.
constexpr std::uint64_t kBmpBound = 256 * kMiB;

// Byte offsets within the header: the file header's fields come first, then the info header, which
// starts at kFileHeaderBytes.
constexpr std::size_t kFileSizeAt = 2;
constexpr std::size_t kReservedAt = 6;
constexpr std::size_t kPixelsAt = 10;
constexpr std::size_t kInfoSizeAt = 14;
constexpr std::size_t kWidthAt = 18;
constexpr std::size_t kHeightAt = 22;
constexpr std::size_t kPlanesAt = 26;
constexpr std::size_t kBitsAt = 28;
constexpr std::size_t kCompressionAt = 30;
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kMaxSide = 65536;

bool KnownInfoSize(std::uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}
bool KnownBitDepth(std::uint16_t bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The file's size from a sane header, or nothing.
std::optional<std::uint64_t> SaneSize(ByteSpan head) {
  const auto size = ReadU32(head, kFileSizeAt);
  const auto reserved = ReadU32(head, kReservedAt);
  const auto pixels = ReadU32(head, kPixelsAt);
  const auto info = ReadU32(head, kInfoSizeAt);
  const auto width = ReadU32(head, kWidthAt);
  const auto height = ReadU32(head, kHeightAt);
  const auto planes = ReadU16(head, kPlanesAt);
  const auto bits = ReadU16(head, kBitsAt);
  const auto compression = ReadU32(head, kCompressionAt);
  // A field that cannot be read from `head` rejects the header outright, so no partial check is
  // made.
  if (!size || !reserved || !pixels || !info || !width || !height || !planes || !bits || !compression) {
    return std::nullopt;
  }
  if (*reserved != 0 || !KnownInfoSize(*info) || *planes != 1 || !KnownBitDepth(*bits)) return std::nullopt;
  // The height is read as signed, since a negative height marks rows stored top-down; only its
  // magnitude counts, e.g. 0xFFFFFF00 gives -256 and so 256 rows.
  const std::int64_t side = static_cast<std::int32_t>(*height);
  const std::uint64_t rows = static_cast<std::uint64_t>(std::llabs(side));
  if (*width == 0 || *width > kMaxSide || rows == 0 || rows > kMaxSide) return std::nullopt;
  // Pixel data must start after both headers and before the file's end: with a 40-byte info
  // header, `pixels` must be at least 54.
  if (*pixels < kFileHeaderBytes + *info || *pixels >= *size || *size > kBmpBound) return std::nullopt;
  if (*compression == kUncompressed) {
    // Each row is padded to a multiple of four bytes: a 3-pixel row at 24 bits is (72 + 31) / 32 *
    // 4 = 12 bytes.
    const std::uint64_t row_bytes = (std::uint64_t{*width} * *bits + 31) / 32 * 4;
    if (*pixels + row_bytes * rows > *size) return std::nullopt;
  }
  return *size;
}

class BmpParser final : public FileParser {
 public:
  explicit BmpParser(std::uint64_t size) : size_(size) {}
  // Reads nothing of the picture: it counts bytes until the header's size has streamed past, so
  // Length equals that size once kEnded is returned.
  FollowState Follow(ByteSpan bytes) override {
    seen_ += bytes.size();
    return seen_ >= size_ ? FollowState::kEnded : FollowState::kGoingOn;
  }
  std::uint64_t Length() const override { return size_; }
  FileKind Kind() const override { return kBmpKind; }

 private:
  std::uint64_t size_;
  std::uint64_t seen_ = 0;
};

class BmpFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kBmpKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kBmpBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    const auto size = SaneSize(head);
    if (!size) return nullptr;
    return std::make_unique<BmpParser>(*size);
  }

 private:
  // One signature, the bytes 'B' 'M'.
  static constexpr std::array<Signature, 1> signatures_{{{0, 2, {'B', 'M'}}}};
};

}  // namespace

// One static instance made on first call; the registry's list holds its address.
const CarvedFormat& BmpFormat() {
  static const class BmpFormat format;
  return format;
}

}  // namespace velmora::carving

// PNG: the 8-byte signature, then chunks (length, type, data, CRC) to IEND.
// The chunks are skipped by their lengths; a chunk type that is not four
// letters means the file broke off. CRCs are not checked: the chunk chain
// already rejects false starts, and checking would read every byte.
#include "search/carving/carved_format.h"
#include "search/carving/field_gatherer.h"

namespace velmora::carving {
namespace {

constexpr FileKind kPngKind{"PNG", "png"};
constexpr std::uint64_t kPngBound = 256 * kMiB;

// The layout: signature, then each chunk's header and CRC around its data.
constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kChunkLengthAt = 0;
constexpr std::size_t kChunkTypeAt = 4;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kChunkCrcBytes = 4;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr std::size_t kIhdrLength = 13;
constexpr std::size_t kIhdrWidthAt = kSignatureBytes + kChunkHeaderBytes;
constexpr std::size_t kIhdrHeightAt = kIhdrWidthAt + 4;
constexpr std::size_t kIhdrBitDepthAt = kIhdrHeightAt + 4;

bool IsLetter(std::byte b) {
  const auto c = std::to_integer<unsigned char>(b);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

class PngParser final : public FileParser {
 public:
  PngParser() { header_.Start(kChunkHeaderBytes); }

  FollowState Follow(ByteSpan bytes) override {
    while (!bytes.empty() && result_ == FollowState::kGoingOn) {
      const std::size_t before = bytes.size();
      if (skip_ > 0) {
        SkipBytes(skip_, bytes);
        position_ += before - bytes.size();
        if (skip_ == 0 && last_chunk_) End();
        continue;
      }
      const bool whole = header_.Take(bytes);
      position_ += before - bytes.size();
      if (whole) OnChunkHeader();
    }
    return result_;
  }
  std::uint64_t Length() const override { return length_; }
  FileKind Kind() const override { return kPngKind; }

 private:
  void OnChunkHeader() {
    const ByteSpan field = header_.Field();
    const std::uint64_t chunk_at = position_ - kChunkHeaderBytes;
    const std::uint32_t length = ReadU32BE(field, kChunkLengthAt).value_or(0);
    for (std::size_t i = 0; i < 4; ++i) {
      if (!IsLetter(field[kChunkTypeAt + i])) return Break(chunk_at);
    }
    if (length > kMaxChunkLength) return Break(chunk_at);
    last_chunk_ = HasAsciiAt(field, kChunkTypeAt, "IEND");
    skip_ = std::uint64_t{length} + kChunkCrcBytes;
    header_.Start(kChunkHeaderBytes);
  }
  void End() {
    length_ = position_;
    result_ = FollowState::kEnded;
  }
  void Break(std::uint64_t good) {
    length_ = good;
    result_ = FollowState::kBroken;
  }

  FieldGatherer<kChunkHeaderBytes> header_;
  FollowState result_ = FollowState::kGoingOn;
  std::uint64_t position_ = 0;
  std::uint64_t skip_ = kSignatureBytes;
  std::uint64_t length_ = 0;
  bool last_chunk_ = false;
};

// The signature, then IHDR of its fixed length with a picture that has a size
// and a bit depth PNG allows.
bool HeaderFits(ByteSpan head) {
  if (ReadU32BE(head, kSignatureBytes + kChunkLengthAt) != kIhdrLength) return false;
  if (!HasAsciiAt(head, kSignatureBytes + kChunkTypeAt, "IHDR")) return false;
  const auto width = ReadU32BE(head, kIhdrWidthAt);
  const auto height = ReadU32BE(head, kIhdrHeightAt);
  const auto depth = ReadU8(head, kIhdrBitDepthAt);
  if (!width || !height || !depth || *width == 0 || *height == 0) return false;
  if (*width > kMaxChunkLength || *height > kMaxChunkLength) return false;
  return *depth == 1 || *depth == 2 || *depth == 4 || *depth == 8 || *depth == 16;
}

class PngFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kPngKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kPngBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    if (!HeaderFits(head)) return nullptr;
    return std::make_unique<PngParser>();
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{
      {{0, 8, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}}}};
};

}  // namespace

const CarvedFormat& PngFormat() {
  static const class PngFormat format;
  return format;
}

}  // namespace velmora::carving

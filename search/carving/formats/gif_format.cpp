// GIF: header and logical screen, the global colour table, then blocks to the
// trailer: images (descriptor, local colour table, LZW data in sub-blocks)
// and extensions (sub-blocks). Sub-blocks are skipped by their sizes; a block
// that is none of these means the file broke off.
#include "search/carving/carved_format.h"
#include "search/carving/field_gatherer.h"

namespace velmora::carving {
namespace {

// Checks a GIF's version and screen size, then follows its blocks to find where the file ends.
// Follow passes each span to Step until the span is used up or the result is settled. It adds the
// bytes Step consumed to position_ only afterwards, so during a step position_ is the offset of
// the byte just read. Header, colour tables and sub-block data are skipped through SkipThen and
// kSkip, the image descriptor is gathered whole, and every other state reads one byte.
constexpr FileKind kGifKind{"GIF", "gif"};
constexpr std::uint64_t kGifBound = 64 * kMiB;

constexpr std::size_t kVersionAt = 3;
constexpr std::size_t kScreenWidthAt = 6;
constexpr std::size_t kScreenHeightAt = 8;
constexpr std::size_t kScreenFlagsAt = 10;
constexpr std::size_t kGifHeaderBytes = 13;            // signature, version, logical screen
constexpr std::size_t kDescriptorBytes = 9;         // image descriptor after its 0x2C
constexpr std::size_t kDescriptorFlagsAt = 8;
constexpr std::uint8_t kColourTableFlag = 0x80;
constexpr std::uint8_t kColourTableSizeMask = 0x07;
constexpr std::uint8_t kImageBlock = 0x2C;
constexpr std::uint8_t kExtensionBlock = 0x21;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kMaxLzwCodeSize = 12;

// The size field n gives 2^(n+1) RGB entries of 3 bytes each: n = 0 gives 6 bytes, n = 7 gives 3
// << 8 = 768; without the table flag there is no table.
std::uint64_t ColourTableBytes(std::uint8_t flags) {
  if ((flags & kColourTableFlag) == 0) return 0;
  return 3ULL << ((flags & kColourTableSizeMask) + 1);
}

class GifParser final : public FileParser {
 public:
  // header_bytes covers the 13-byte header and the global colour table, so the parser starts in
  // kSkip and then reads blocks.
  explicit GifParser(std::uint64_t header_bytes) : skip_(header_bytes) {}

  FollowState Follow(ByteSpan bytes) override {
    while (!bytes.empty() && result_ == FollowState::kGoingOn) {
      const std::size_t before = bytes.size();
      Step(bytes);
      position_ += before - bytes.size();
    }
    return result_;
  }
  std::uint64_t Length() const override { return length_; }
  bool Confirmed() const override { return seen_image_; }
  FileKind Kind() const override { return kGifKind; }

 private:
  enum class State { kSkip, kBlock, kDescriptor, kCodeSize, kExtensionLabel, kSubBlockSize };

  // kSkip and kDescriptor may take many bytes of the span at once; the other states take exactly
  // one byte, which is read before the second switch.
  void Step(ByteSpan& bytes) {
    switch (state_) {
      case State::kSkip:
        if (SkipBytes(skip_, bytes)) state_ = after_skip_;
        return;
      case State::kDescriptor:
        if (descriptor_.Take(bytes)) {
          const auto flags = ReadU8(descriptor_.Field(), kDescriptorFlagsAt).value_or(0);
          SkipThen(ColourTableBytes(flags), State::kCodeSize);
        }
        return;
      default: break;
    }
    const std::uint8_t byte = std::to_integer<std::uint8_t>(bytes[0]);
    bytes = bytes.subspan(1);
    switch (state_) {
      case State::kBlock: OnBlock(byte); break;
      case State::kCodeSize:
        if (byte == 0 || byte > kMaxLzwCodeSize) return Break();
        state_ = State::kSubBlockSize;
        break;
      // The extension label is taken without checking its value; the extension's body is then read
      // as sub-blocks, like image data.
      case State::kExtensionLabel: state_ = State::kSubBlockSize; break;
      case State::kSubBlockSize:
        // A zero size is the block terminator; any other value is that many data bytes to skip
        // before the next size byte.
        if (byte == 0) state_ = State::kBlock;
        else SkipThen(byte, State::kSubBlockSize);
        break;
      default: break;
    }
  }

  void OnBlock(std::uint8_t byte) {
    if (byte == kTrailer) {
      // position_ is still the trailer's own offset here, because Follow adds the consumed byte
      // only after Step returns, so the +1 counts the trailer in the length.
      length_ = position_ + 1;
      result_ = FollowState::kEnded;
    } else if (byte == kImageBlock) {
      seen_image_ = true;
      // An image block opens with a 9-byte descriptor whose last byte holds the local colour table
      // flags.
      descriptor_.Start(kDescriptorBytes);
      state_ = State::kDescriptor;
    } else if (byte == kExtensionBlock) {
      state_ = State::kExtensionLabel;
    } else {
      Break();
    }
  }

  void SkipThen(std::uint64_t count, State next) {
    skip_ = count;
    after_skip_ = next;
    // A count of zero goes straight to the next state, so Step never enters kSkip with nothing to
    // skip.
    state_ = count == 0 ? next : State::kSkip;
  }
  // A file that broke before its first image holds no picture: a false start.
  void Break() {
    // position_ is the offset of the byte that fit no state, so a broken file's length stops just
    // before it.
    length_ = seen_image_ ? position_ : 0;
    result_ = FollowState::kBroken;
  }

  State state_ = State::kSkip;
  State after_skip_ = State::kBlock;
  FollowState result_ = FollowState::kGoingOn;
  FieldGatherer<kDescriptorBytes> descriptor_;
  std::uint64_t skip_;
  std::uint64_t position_ = 0;
  std::uint64_t length_ = 0;
  bool seen_image_ = false;
};

class GifFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kGifKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kGifBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    // Only versions 87a and 89a after the four signature bytes, with a readable nonzero width and
    // height, open a parser.
    if (!HasAsciiAt(head, kVersionAt, "87a") && !HasAsciiAt(head, kVersionAt, "89a")) return nullptr;
    const auto width = ReadU16(head, kScreenWidthAt);
    const auto height = ReadU16(head, kScreenHeightAt);
    const auto flags = ReadU8(head, kScreenFlagsAt);
    if (!width || !height || !flags || *width == 0 || *height == 0) return nullptr;
    return std::make_unique<GifParser>(kGifHeaderBytes + ColourTableBytes(*flags));
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 4, {'G', 'I', 'F', '8'}}}};
};

}  // namespace

const CarvedFormat& GifFormat() {
  static const class GifFormat format;
  return format;
}

}  // namespace velmora::carving

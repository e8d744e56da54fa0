// MP3 (MPEG audio): an ID3v2 tag skipped by its size, then a chain of frames,
// each length from its header's bit rate, sample rate and padding; all
// frames of one file share their version, layer and sample rate. An ID3v1
// tag ("TAG") or an APEv2 tag may close the chain. The file ends where the
// chain stops; fewer than kMinFrames frames is no file. A file without an
// ID3v2 tag is taken only where its first frame carries a Xing, Info or VBRI
// header (as encoders write): any frame of a file could start at a sector
// otherwise, and each would be taken for a file of its own.
#include <memory>

#include "search/carving/formats/record_parser.h"

namespace velmora::carving {
namespace {

constexpr FileKind kMp3Kind{"MP3", "mp3"};
// Hours of audio at high bit rates.
constexpr std::uint64_t kMp3Bound = 1 * kGiB;
constexpr std::uint64_t kMinFrames = 4;

namespace id3 {
constexpr std::size_t kHeaderBytes = 10;
constexpr std::size_t kVersionAt = 3;
constexpr std::size_t kFlagsAt = 5;
constexpr std::size_t kSizeAt = 6;
constexpr std::uint8_t kFooterFlag = 0x10;
constexpr std::size_t kFooterBytes = 10;
constexpr std::size_t kVersion1Bytes = 128;
}  // namespace id3

namespace ape {
constexpr std::size_t kFooterBytes = 32;
constexpr std::size_t kSizeAt = 12;   // the items and the footer, not the header
constexpr std::size_t kFlagsAt = 20;
constexpr std::uint32_t kIsHeader = 1U << 29;
}  // namespace ape

namespace mpeg {
constexpr std::size_t kHeaderBytes = 4;
constexpr unsigned kVersion1 = 3;
constexpr unsigned kVersion2 = 2;
constexpr unsigned kVersion25 = 0;
constexpr unsigned kLayer1 = 3;
constexpr unsigned kLayer2 = 2;
constexpr unsigned kLayer3 = 1;
constexpr unsigned kMono = 3;
}  // namespace mpeg

// Bit rates in kbit/s by index 1..14: MPEG-1 layers I, II, III, then MPEG-2
// and 2.5 layer I, and layers II and III.
constexpr std::array<std::array<std::uint16_t, 15>, 5> kBitRates{{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
}};
constexpr std::array<std::uint32_t, 3> kMpeg1Rates{44100, 48000, 32000};

struct FrameHeader {
  unsigned version = 0;
  unsigned layer = 0;
  std::uint32_t sample_rate = 0;
  unsigned channel_mode = 0;
  std::uint32_t length = 0;
};

std::optional<FrameHeader> ReadFrameHeader(ByteSpan bytes) {
  const auto word = ReadU32BE(bytes, 0);
  if (!word || (*word >> 21) != 0x7FF) return std::nullopt;
  FrameHeader header;
  header.version = (*word >> 19) & 3U;
  header.layer = (*word >> 17) & 3U;
  const unsigned rate_index = (*word >> 12) & 15U;
  const unsigned sample_index = (*word >> 10) & 3U;
  const unsigned padding = (*word >> 9) & 1U;
  header.channel_mode = (*word >> 6) & 3U;
  if (header.version == 1 || header.layer == 0 || rate_index == 0 || rate_index == 15 || sample_index == 3 ||
      (*word & 3U) == 2) {
    return std::nullopt;
  }
  const bool mpeg1 = header.version == mpeg::kVersion1;
  const unsigned shift = mpeg1 ? 0 : (header.version == mpeg::kVersion2 ? 1 : 2);
  header.sample_rate = kMpeg1Rates[sample_index] >> shift;
  const std::size_t table = mpeg1 ? 3 - header.layer : (header.layer == mpeg::kLayer1 ? 3 : 4);
  const std::uint32_t bit_rate = kBitRates[table][rate_index] * 1000U;
  if (header.layer == mpeg::kLayer1) {
    header.length = (12 * bit_rate / header.sample_rate + padding) * 4;
  } else {
    const std::uint32_t factor = header.layer == mpeg::kLayer3 && !mpeg1 ? 72 : 144;
    header.length = factor * bit_rate / header.sample_rate + padding;
  }
  if (header.length < mpeg::kHeaderBytes) return std::nullopt;
  return header;
}

// Where a Xing or Info header lies in a layer III frame: after the side
// information, whose size depends on the version and the channels.
std::size_t XingOffset(const FrameHeader& header) {
  const bool mono = header.channel_mode == mpeg::kMono;
  if (header.version == mpeg::kVersion1) return mpeg::kHeaderBytes + (mono ? 17 : 32);
  return mpeg::kHeaderBytes + (mono ? 9 : 17);
}
constexpr std::size_t kVbriOffset = mpeg::kHeaderBytes + 32;

bool HasEncoderHeader(ByteSpan head) {
  const auto header = ReadFrameHeader(head);
  if (!header) return false;
  const std::size_t at = XingOffset(*header);
  return HasAsciiAt(head, at, "Xing") || HasAsciiAt(head, at, "Info") || HasAsciiAt(head, kVbriOffset, "VBRI");
}

std::optional<std::uint32_t> SyncSafe(ByteSpan bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto b = ReadU8(bytes, at + i);
    if (!b || *b >= 0x80) return std::nullopt;
    value = (value << 7) | *b;
  }
  return value;
}

bool Id3Fits(ByteSpan head) {
  const auto version = ReadU8(head, id3::kVersionAt);
  return HasAsciiAt(head, 0, "ID3") && version && *version >= 2 && *version <= 4 &&
         ReadU8(head, id3::kVersionAt + 1) != 0xFF && SyncSafe(head, id3::kSizeAt).has_value();
}

class Mp3Parser final : public RecordParser {
 public:
  explicit Mp3Parser(bool tagged) {
    stage_ = tagged ? Stage::kId3 : Stage::kFrame;
    Gather(tagged ? id3::kHeaderBytes : mpeg::kHeaderBytes);
  }
  FileKind Kind() const override { return kMp3Kind; }
  // A few frame headers in a row come by chance in other data.
  bool Confirmed() const override { return frames_ >= kMinFrames; }

 private:
  enum class Stage { kId3, kFrame, kApeFooter, kId3v1 };

  void OnField(ByteSpan field) override {
    switch (stage_) {
      case Stage::kId3: {
        const std::uint8_t flags = ReadU8(field, id3::kFlagsAt).value_or(0);
        Skip(SyncSafe(field, id3::kSizeAt).value_or(0) + ((flags & id3::kFooterFlag) ? id3::kFooterBytes : 0));
        return NextFrame();
      }
      case Stage::kFrame: return OnFrame(field);
      case Stage::kApeFooter: return OnApeFooter(field);
      case Stage::kId3v1: return End(Position());
    }
  }

  void NextFrame() {
    stage_ = Stage::kFrame;
    frame_at_ = NextAt();
    Gather(mpeg::kHeaderBytes);
  }

  void OnFrame(ByteSpan field) {
    const auto header = ReadFrameHeader(field);
    if (header && (frames_ == 0 || (header->version == first_.version && header->layer == first_.layer &&
                                    header->sample_rate == first_.sample_rate))) {
      if (frames_++ == 0) first_ = *header;
      chain_end_ = frame_at_ + header->length;
      if (frames_ >= kMinFrames) CloseAt(chain_end_);
      Skip(header->length - mpeg::kHeaderBytes);
      return NextFrame();
    }
    if (frames_ < kMinFrames) return Break(0);
    // The chain stopped: a closing tag, or the file's end.
    if (HasAsciiAt(field, 0, "APET")) {
      stage_ = Stage::kApeFooter;
      return Gather(ape::kFooterBytes - mpeg::kHeaderBytes);
    }
    if (HasAsciiAt(field, 0, "TAG")) {
      stage_ = Stage::kId3v1;
      return Gather(id3::kVersion1Bytes - mpeg::kHeaderBytes);
    }
    End(chain_end_);
  }

  // An APEv2 tag's header (its items and footer follow) or its footer.
  void OnApeFooter(ByteSpan field) {
    if (!HasAsciiAt(field, 0, "AGEX")) return End(chain_end_);
    const std::uint32_t size = ReadU32(field, ape::kSizeAt - mpeg::kHeaderBytes).value_or(0);
    const std::uint32_t flags = ReadU32(field, ape::kFlagsAt - mpeg::kHeaderBytes).value_or(0);
    if ((flags & ape::kIsHeader) != 0) Skip(size);
    chain_end_ = NextAt();
    CloseAt(chain_end_);
    frames_ = kMinFrames;   // the frames' count is settled
    NextFrame();
  }

  Stage stage_ = Stage::kFrame;
  FrameHeader first_;
  std::uint64_t frames_ = 0;
  std::uint64_t frame_at_ = 0;
  std::uint64_t chain_end_ = 0;
};

class Mp3Format final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kMp3Kind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kMp3Bound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    if (Id3Fits(head)) return std::make_unique<Mp3Parser>(true);
    if (HasEncoderHeader(head)) return std::make_unique<Mp3Parser>(false);
    return nullptr;
  }

 private:
  // "ID3", and the first two bytes of layer II and III frames, with and
  // without CRC, for MPEG-1, 2 and 2.5.
  static constexpr std::array<Signature, 9> signatures_{{{0, 3, {'I', 'D', '3'}},
                                                         {0, 2, {0xFF, 0xFB}},
                                                         {0, 2, {0xFF, 0xFA}},
                                                         {0, 2, {0xFF, 0xF3}},
                                                         {0, 2, {0xFF, 0xF2}},
                                                         {0, 2, {0xFF, 0xE3}},
                                                         {0, 2, {0xFF, 0xE2}},
                                                         {0, 2, {0xFF, 0xFD}},
                                                         {0, 2, {0xFF, 0xF5}}}};
};

}  // namespace

const CarvedFormat& Mp3Format() {
  static const class Mp3Format format;
  return format;
}

}  // namespace velmora::carving

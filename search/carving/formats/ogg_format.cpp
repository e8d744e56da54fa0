// Ogg: pages, each a header with its segment table (which gives the page's
// length) and a CRC-32 over the whole page. The file starts with a stream's
// first page and ends with the page that ends the last of its logical
// streams; every page must pass its CRC, belong to a stream begun at the
// start, and carry that stream's next sequence number. A page that does not
// means the file broke off before it.
#include <memory>

#include "search/carving/formats/record_parser.h"

namespace velmora::carving {
namespace {

constexpr FileKind kOggKind{"OGG", "ogg"};
constexpr std::uint64_t kOggBound = 4 * kGiB;

namespace ogg {
constexpr std::size_t kHeaderBytes = 27;
constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kFlagsAt = 5;
constexpr std::size_t kGranuleAt = 6;
constexpr std::size_t kSerialAt = 14;
constexpr std::size_t kSequenceAt = 18;
constexpr std::size_t kCrcAt = 22;
constexpr std::size_t kSegmentsAt = 26;
constexpr std::uint8_t kContinued = 0x01;
constexpr std::uint8_t kFirstPage = 0x02;
constexpr std::uint8_t kLastPage = 0x04;
constexpr std::uint8_t kFlagsUsed = 0x07;
constexpr std::uint32_t kCrcPolynomial = 0x04C11DB7;
}  // namespace ogg

// Logical streams in one file (an audio and a video stream, or a few more).
constexpr std::size_t kMaxStreams = 16;

// Ogg's CRC-32: polynomial 0x04C11DB7 taken most significant bit first, no
// reflection, starting at zero, no final XOR. Eight tables, eight bytes a
// step: t[k] is a byte's CRC followed by k zero bytes.
struct OggCrcTables {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  constexpr OggCrcTables() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t value = i << 24;
      for (int bit = 0; bit < 8; ++bit) value = (value & 0x80000000U) ? (value << 1) ^ ogg::kCrcPolynomial : value << 1;
      t[0][i] = value;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
      for (std::size_t k = 1; k < t.size(); ++k) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    }
  }
};
constexpr OggCrcTables kOggCrc;

std::uint32_t OggCrc(std::uint32_t crc, ByteSpan bytes) {
  const std::byte* p = bytes.data();
  std::size_t n = bytes.size();
  const auto& t = kOggCrc.t;
  const auto at = [&](std::size_t i) { return std::to_integer<std::uint32_t>(p[i]); };
  for (; n >= 8; n -= 8, p += 8) {
    crc ^= (at(0) << 24) | (at(1) << 16) | (at(2) << 8) | at(3);
    crc = t[7][crc >> 24] ^ t[6][(crc >> 16) & 0xFF] ^ t[5][(crc >> 8) & 0xFF] ^ t[4][crc & 0xFF] ^ t[3][at(4)] ^
          t[2][at(5)] ^ t[1][at(6)] ^ t[0][at(7)];
  }
  for (; n > 0; --n, ++p) crc = (crc << 8) ^ t[0][(crc >> 24) ^ std::to_integer<std::uint32_t>(*p)];
  return crc;
}

class OggParser final : public RecordParser {
 public:
  OggParser() { NextPage(); }
  FileKind Kind() const override { return kOggKind; }

 private:
  struct Stream {
    std::uint32_t serial = 0;
    std::uint32_t sequence = 0;
    bool ended = false;
  };

  void NextPage() {
    page_at_ = Position();
    in_segments_ = false;
    Gather(ogg::kHeaderBytes);
  }

  void OnField(ByteSpan field) override {
    if (in_segments_) return OnSegments(field);
    if (!HasAsciiAt(field, 0, "OggS") || ReadU8(field, ogg::kVersionAt) != 0) return Break(page_at_);
    stored_crc_ = ReadU32(field, ogg::kCrcAt).value_or(0);
    std::copy(field.begin(), field.end(), header_.begin());
    // The CRC is taken with its own field as zero.
    std::fill(header_.begin() + ogg::kCrcAt, header_.begin() + ogg::kCrcAt + 4, std::byte{0});
    crc_ = OggCrc(0, header_);
    in_segments_ = true;
    const std::uint8_t segments = ReadU8(field, ogg::kSegmentsAt).value_or(0);
    if (segments == 0) return Break(page_at_);
    Gather(segments);
  }

  void OnSegments(ByteSpan table) {
    crc_ = OggCrc(crc_, table);
    body_left_ = 0;
    for (const std::byte length : table) body_left_ += std::to_integer<std::uint32_t>(length);
    if (body_left_ == 0) return OnPageEnd();
  }

  void OnBytes(ByteSpan& bytes) override {
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(body_left_, bytes.size()));
    crc_ = OggCrc(crc_, bytes.first(take));
    body_left_ -= take;
    bytes = bytes.subspan(take);
    if (body_left_ == 0) OnPageEnd();
  }

  void OnPageEnd() {
    const ByteSpan header(header_.data(), header_.size());
    const std::uint8_t flags = ReadU8(header, ogg::kFlagsAt).value_or(0);
    const std::uint32_t serial = ReadU32(header, ogg::kSerialAt).value_or(0);
    const std::uint32_t sequence = ReadU32(header, ogg::kSequenceAt).value_or(0);
    if (crc_ != stored_crc_ || (flags & ~ogg::kFlagsUsed) != 0) return Break(page_at_);
    Stream* stream = Find(serial);
    if ((flags & ogg::kFirstPage) != 0) {
      if (stream || streams_size_ == kMaxStreams) return Break(page_at_);
      stream = &streams_[streams_size_++];
      *stream = {serial, sequence, false};
    } else {
      if (!stream || stream->ended || sequence != stream->sequence + 1) return Break(page_at_);
      stream->sequence = sequence;
    }
    if ((flags & ogg::kLastPage) != 0) stream->ended = true;
    if (AllEnded()) return End(Position());
    NextPage();
  }

  Stream* Find(std::uint32_t serial) {
    for (std::size_t i = 0; i < streams_size_; ++i) {
      if (streams_[i].serial == serial) return &streams_[i];
    }
    return nullptr;
  }
  bool AllEnded() const {
    if (streams_size_ == 0) return false;
    for (std::size_t i = 0; i < streams_size_; ++i) {
      if (!streams_[i].ended) return false;
    }
    return true;
  }

  std::array<std::byte, ogg::kHeaderBytes> header_{};
  std::uint32_t crc_ = 0;
  std::uint32_t stored_crc_ = 0;
  bool in_segments_ = false;
  std::uint64_t body_left_ = 0;
  std::uint64_t page_at_ = 0;
  std::array<Stream, kMaxStreams> streams_{};
  std::size_t streams_size_ = 0;
};

// A stream's first page: version 0, only the first-page flag, granule and
// sequence number zero.
bool HeaderFits(ByteSpan head) {
  const auto flags = ReadU8(head, ogg::kFlagsAt);
  const auto segments = ReadU8(head, ogg::kSegmentsAt);
  return ReadU8(head, ogg::kVersionAt) == 0 && flags == ogg::kFirstPage && ReadU64(head, ogg::kGranuleAt) == 0 &&
         ReadU32(head, ogg::kSequenceAt) == 0 && segments && *segments > 0;
}

class OggFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kOggKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kOggBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    if (!HeaderFits(head)) return nullptr;
    return std::make_unique<OggParser>();
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 5, {'O', 'g', 'g', 'S', 0}}}};
};

}  // namespace

const CarvedFormat& OggFormat() {
  static const class OggFormat format;
  return format;
}

}  // namespace velmora::carving

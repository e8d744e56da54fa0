// Matroska and WebM: an EBML header whose DocType is "matroska" or "webm",
// then a Segment. With a known size, the Segment's end is the file's end, and
// its top-level elements are walked by their sizes on the way (an element
// whose ID or size cannot be read means the file broke off there). With an
// unknown size (a live recording), the top-level elements are followed by
// their IDs and sizes, clusters of unknown size through their children, and
// the file ends at the first element that is none of them.
#include <memory>
#include <string_view>

#include "search/carving/formats/record_parser.h"

namespace velmora::carving {
namespace {

constexpr FileKind kMatroskaKind{"MKV", "mkv"};
constexpr FileKind kWebmKind{"WebM", "webm"};
constexpr std::uint64_t kMatroskaBound = 16 * kGiB;

namespace ebml {
constexpr std::uint32_t kHeader = 0x1A45DFA3;
constexpr std::uint32_t kDocType = 0x4282;
constexpr std::uint32_t kSegment = 0x18538067;
// The Segment's top-level elements.
constexpr std::uint32_t kSeekHead = 0x114D9B74;
constexpr std::uint32_t kInfo = 0x1549A966;
constexpr std::uint32_t kTracks = 0x1654AE6B;
constexpr std::uint32_t kCluster = 0x1F43B675;
constexpr std::uint32_t kCues = 0x1C53BB6B;
constexpr std::uint32_t kAttachments = 0x1941A469;
constexpr std::uint32_t kChapters = 0x1043A770;
constexpr std::uint32_t kTags = 0x1254C367;
constexpr std::uint32_t kVoid = 0xEC;
constexpr std::uint32_t kCrc32 = 0xBF;
// A Cluster's children.
constexpr std::uint32_t kTimestamp = 0xE7;
constexpr std::uint32_t kSilentTracks = 0x5854;
constexpr std::uint32_t kPosition = 0xA7;
constexpr std::uint32_t kPrevSize = 0xAB;
constexpr std::uint32_t kSimpleBlock = 0xA3;
constexpr std::uint32_t kBlockGroup = 0xA0;
constexpr std::uint32_t kEncryptedBlock = 0xAF;
constexpr std::size_t kMaxIdBytes = 4;
constexpr std::size_t kMaxSizeBytes = 8;
}  // namespace ebml

// The length of a variable-size integer from its first byte (0: not one).
std::size_t VintLength(std::uint8_t first, std::size_t longest) {
  for (std::size_t length = 1; length <= longest; ++length) {
    if ((first & (0x80U >> (length - 1))) != 0) return length;
  }
  return 0;
}

struct Element {
  std::uint32_t id = 0;
  std::optional<std::uint64_t> size;   // none: unknown
  std::size_t header = 0;              // the bytes of the ID and size
};

// Reads an element's ID and size at `at` in `bytes`.
std::optional<Element> ReadElement(ByteSpan bytes, std::size_t at) {
  const auto first = ReadU8(bytes, at);
  if (!first) return std::nullopt;
  const std::size_t id_length = VintLength(*first, ebml::kMaxIdBytes);
  const auto size_first = ReadU8(bytes, at + id_length);
  if (id_length == 0 || !size_first) return std::nullopt;
  const std::size_t size_length = VintLength(*size_first, ebml::kMaxSizeBytes);
  if (size_length == 0 || !FitsWithin(bytes.size(), at, id_length + size_length)) return std::nullopt;
  Element element;
  for (std::size_t i = 0; i < id_length; ++i) element.id = (element.id << 8) | *ReadU8(bytes, at + i);
  std::uint64_t size = *size_first & (0xFFU >> size_length);
  bool all_ones = size == (0xFFU >> size_length);
  for (std::size_t i = 1; i < size_length; ++i) {
    const std::uint8_t b = *ReadU8(bytes, at + id_length + i);
    size = (size << 8) | b;
    all_ones = all_ones && b == 0xFF;
  }
  if (!all_ones) element.size = size;
  element.header = id_length + size_length;
  return element;
}

bool IsTopLevel(std::uint32_t id) {
  switch (id) {
    case ebml::kSeekHead: case ebml::kInfo: case ebml::kTracks: case ebml::kCluster: case ebml::kCues:
    case ebml::kAttachments: case ebml::kChapters: case ebml::kTags: case ebml::kVoid: case ebml::kCrc32:
      return true;
    default: return false;
  }
}

bool IsClusterChild(std::uint32_t id) {
  switch (id) {
    case ebml::kTimestamp: case ebml::kSilentTracks: case ebml::kPosition: case ebml::kPrevSize:
    case ebml::kSimpleBlock: case ebml::kBlockGroup: case ebml::kEncryptedBlock: case ebml::kVoid:
    case ebml::kCrc32:
      return true;
    default: return false;
  }
}

// The EBML header's DocType, where the head holds it.
std::optional<FileKind> KindOf(ByteSpan head) {
  const auto header = ReadElement(head, 0);
  if (!header || header->id != ebml::kHeader || !header->size) return std::nullopt;
  const std::size_t end = std::min<std::uint64_t>(head.size(), header->header + *header->size);
  for (std::size_t at = header->header; at < end;) {
    const auto child = ReadElement(head, at);
    if (!child || !child->size) return std::nullopt;
    const std::size_t data = at + child->header;
    if (child->id == ebml::kDocType) {
      const auto text = SubSpan(head, data, *child->size);
      if (!text) return std::nullopt;
      const std::string_view type(reinterpret_cast<const char*>(text->data()), text->size());
      if (type == "matroska" || type == std::string_view("matroska\0", 9)) return kMatroskaKind;
      if (type == "webm" || type == std::string_view("webm\0", 5)) return kWebmKind;
      return std::nullopt;
    }
    at = data + static_cast<std::size_t>(*child->size);
  }
  return std::nullopt;
}

class MatroskaParser final : public RecordParser {
 public:
  explicit MatroskaParser(FileKind kind) : kind_(kind) { NextElement(); }
  FileKind Kind() const override { return kind_; }

 private:
  enum class Level { kFile, kSegment, kCluster };

  // An element's header is gathered in pieces: the ID's first byte tells its
  // length, the size's first byte the size's.
  void NextElement() {
    element_at_ = NextAt();
    have_ = 0;
    Gather(1);
  }

  void OnField(ByteSpan field) override {
    std::copy(field.begin(), field.end(), header_.begin() + static_cast<std::ptrdiff_t>(have_));
    have_ += field.size();
    const ByteSpan bytes(header_.data(), have_);
    const std::size_t id_length = VintLength(std::to_integer<std::uint8_t>(header_[0]), ebml::kMaxIdBytes);
    if (id_length == 0) return OnBadElement();
    if (have_ < id_length + 1) return Gather(id_length + 1 - have_);
    const std::size_t size_length = VintLength(std::to_integer<std::uint8_t>(header_[id_length]), ebml::kMaxSizeBytes);
    if (size_length == 0) return OnBadElement();
    if (have_ < id_length + size_length) return Gather(id_length + size_length - have_);
    OnElement(*ReadElement(bytes, 0));
  }

  void OnElement(const Element& element) {
    const std::uint64_t data_at = Position();
    if (level_ == Level::kCluster && !IsClusterChild(element.id)) {
      level_ = Level::kSegment;   // an unknown-size cluster ends where a top-level element starts
    }
    switch (level_) {
      case Level::kFile:
        if (element.id == ebml::kHeader && element.size && element_at_ == 0) {
          Skip(*element.size);
          return NextElement();
        }
        if (element.id != ebml::kSegment || element_at_ == 0) return OnBadElement();
        level_ = Level::kSegment;
        if (element.size) segment_end_ = data_at + *element.size;
        return NextElement();
      case Level::kSegment:
        if (!IsTopLevel(element.id) && !segment_end_) return OnBadElement();
        if (!element.size) {
          if (element.id != ebml::kCluster) return OnBadElement();
          level_ = Level::kCluster;
          return NextElement();
        }
        return SkipElement(data_at + *element.size);
      case Level::kCluster:
        if (!element.size) return OnBadElement();
        return SkipElement(data_at + *element.size);
    }
  }

  void SkipElement(std::uint64_t end) {
    if (segment_end_ && end >= *segment_end_) {
      if (end > *segment_end_) return OnBadElement();
      return SkipThenEnd(end - Position());
    }
    Skip(end - Position());
    if (!segment_end_) CloseAt(end);
    NextElement();
  }

  // An element that cannot be here: with the Segment's size unknown, the
  // file ended before it; otherwise the file broke off there.
  void OnBadElement() {
    if (level_ != Level::kFile && !segment_end_) return End(element_at_);
    Break(level_ == Level::kFile ? 0 : element_at_);
  }

  FileKind kind_;
  Level level_ = Level::kFile;
  std::optional<std::uint64_t> segment_end_;
  std::uint64_t element_at_ = 0;
  std::array<std::byte, ebml::kMaxIdBytes + ebml::kMaxSizeBytes> header_{};
  std::size_t have_ = 0;
};

class MatroskaFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kMatroskaKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kMatroskaBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    const auto kind = KindOf(head);
    if (!kind) return nullptr;
    return std::make_unique<MatroskaParser>(*kind);
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 4, {0x1A, 0x45, 0xDF, 0xA3}}}};
};

}  // namespace

const CarvedFormat& MatroskaFormat() {
  static const class MatroskaFormat format;
  return format;
}

}  // namespace velmora::carving

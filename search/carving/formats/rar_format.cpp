// RAR, versions 4 and 5: after the marker, a chain of headers, each under a
// CRC (the low 16 bits of CRC-32 in RAR 4, all of it in RAR 5) and followed
// by the data whose size it gives, to the end-of-archive header. A header
// whose CRC fails means the archive broke off before it (an archive from
// before RAR 3 may have no end header: it ends after its last good block).
// Archives whose headers are encrypted cannot be followed past the first:
// they run to the bounded size, cut sooner by the next file's header.
#include <memory>

#include "platform/crc32.h"
#include "search/carving/formats/record_parser.h"

namespace velmora::carving {
namespace {

constexpr FileKind kRarKind{"RAR", "rar"};
constexpr std::uint64_t kRarBound = 16 * kGiB;

namespace rar4 {
constexpr std::size_t kMarkerBytes = 7;
constexpr std::size_t kHeadBytes = 7;   // CRC, type, flags, size
constexpr std::size_t kTypeAt = 2;
constexpr std::size_t kFlagsAt = 3;
constexpr std::size_t kSizeAt = 5;
constexpr std::size_t kAddSizeAt = 7;   // with kLongBlock: the data's size (a file's packed size)
constexpr std::size_t kHighPackSizeAt = 32;
constexpr std::uint16_t kLongBlock = 0x8000;
constexpr std::uint16_t kLargeFile = 0x0100;
constexpr std::uint8_t kFileHeader = 0x74;
constexpr std::uint8_t kServiceHeader = 0x7A;
constexpr std::uint8_t kFirstType = 0x72;
constexpr std::uint8_t kEndOfArchive = 0x7B;
}  // namespace rar4

namespace rar5 {
constexpr std::size_t kMarkerBytes = 8;
constexpr std::size_t kCrcBytes = 4;
constexpr std::size_t kMaxVintBytes = 10;
constexpr std::uint64_t kMaxHeaderSize = 2 * kMiB;
constexpr std::uint64_t kHasExtra = 0x0001;
constexpr std::uint64_t kHasData = 0x0002;
constexpr std::uint64_t kEncryptionHeader = 4;
constexpr std::uint64_t kEndOfArchive = 5;
constexpr std::uint64_t kLastType = 5;
}  // namespace rar5

// Reads a RAR 5 variable-length integer at `at`, moving `at` past it.
std::optional<std::uint64_t> ReadVint(ByteSpan bytes, std::size_t& at) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < rar5::kMaxVintBytes; ++i) {
    const auto b = ReadU8(bytes, at++);
    if (!b) return std::nullopt;
    value |= std::uint64_t{*b & 0x7FU} << (7 * i);
    if ((*b & 0x80U) == 0) return value;
  }
  return std::nullopt;
}

class RarParser final : public RecordParser {
 public:
  explicit RarParser(bool version5) : version5_(version5) {
    Skip(version5 ? rar5::kMarkerBytes : rar4::kMarkerBytes);
    NextHeader();
  }
  FileKind Kind() const override { return kRarKind; }

 private:
  enum class Stage { kHead, kBody, kBodyRest };

  void NextHeader() {
    header_at_ = NextAt();
    stage_ = Stage::kHead;
    // RAR 5's header size is a vint of up to three bytes after the CRC.
    Gather(version5_ ? rar5::kCrcBytes + 3 : rar4::kHeadBytes);
  }

  void OnField(ByteSpan field) override {
    if (stage_ == Stage::kHead) return version5_ ? OnHead5(field) : OnHead4(field);
    crc_ = Crc32Extend(crc_, field);
    body_left_ -= field.size();
    std::copy(field.begin(), field.end(), header_.begin() + static_cast<std::ptrdiff_t>(header_size_));
    header_size_ += field.size();
    // The part of a long header past the field's capacity only counts
    // toward the CRC.
    if (body_left_ > 0) stage_ = Stage::kBodyRest;
    else OnHeaderWhole();
  }

  void OnBytes(ByteSpan& bytes) override {
    if (stage_ != Stage::kBodyRest) return Break(header_at_);
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(body_left_, bytes.size()));
    crc_ = Crc32Extend(crc_, bytes.first(take));
    body_left_ -= take;
    bytes = bytes.subspan(take);
    if (body_left_ == 0) OnHeaderWhole();
  }

  void OnHead4(ByteSpan head) {
    std::copy(head.begin(), head.end(), header_.begin());
    header_size_ = head.size();
    const std::uint16_t size = ReadU16(head, rar4::kSizeAt).value_or(0);
    const std::uint8_t type = ReadU8(head, rar4::kTypeAt).value_or(0);
    if (size < rar4::kHeadBytes || type < rar4::kFirstType || type > rar4::kEndOfArchive) return Stopped();
    crc_ = Crc32Extend(0, head.subspan(rar4::kTypeAt));
    return StartBody(size - rar4::kHeadBytes);
  }

  void OnHead5(ByteSpan head) {
    std::copy(head.begin(), head.end(), header_.begin());
    header_size_ = head.size();
    std::size_t at = rar5::kCrcBytes;
    const auto size = ReadVint(head, at);
    if (!size || *size == 0 || *size > rar5::kMaxHeaderSize) return Stopped();
    // The CRC covers the size field and the header; some of the header's
    // bytes may already be in.
    crc_ = Crc32Extend(0, head.subspan(rar5::kCrcBytes));
    const std::size_t already = head.size() - at;
    if (*size < already) return Stopped();
    header_start_ = at;
    StartBody(*size - already);
  }

  void StartBody(std::uint64_t rest) {
    body_left_ = rest;
    stage_ = Stage::kBody;
    if (rest == 0) return OnHeaderWhole();
    Gather(static_cast<std::size_t>(std::min<std::uint64_t>(rest, kFieldCapacity - header_size_)));
  }

  // The header is in (as far as it was kept): its CRC, then the data it
  // covers.
  void OnHeaderWhole() {
    const ByteSpan bytes(header_.data(), header_size_);
    if (version5_) return OnHeader5(bytes);
    OnHeader4(bytes);
  }

  void OnHeader4(ByteSpan header) {
    if (ReadU16(header, 0) != (crc_ & 0xFFFFU)) return Stopped();
    const std::uint8_t type = ReadU8(header, rar4::kTypeAt).value_or(0);
    const std::uint16_t flags = ReadU16(header, rar4::kFlagsAt).value_or(0);
    seen_blocks_ = true;
    if (type == rar4::kEndOfArchive) return End(NextAt());
    std::uint64_t data = 0;
    if ((flags & rar4::kLongBlock) != 0) data = ReadU32(header, rar4::kAddSizeAt).value_or(0);
    if ((type == rar4::kFileHeader || type == rar4::kServiceHeader) && (flags & rar4::kLargeFile) != 0) {
      data |= std::uint64_t{ReadU32(header, rar4::kHighPackSizeAt).value_or(0)} << 32;
    }
    Skip(data);
    NextHeader();
  }

  void OnHeader5(ByteSpan header) {
    if (ReadU32(header, 0) != crc_) return Stopped();
    std::size_t at = header_start_;
    const auto type = ReadVint(header, at);
    const auto flags = ReadVint(header, at);
    if (!type || !flags || *type == 0 || *type > rar5::kLastType) return Stopped();
    seen_blocks_ = true;
    if (*type == rar5::kEndOfArchive) return End(NextAt());
    if (*type == rar5::kEncryptionHeader) return Skip(kRarBound);
    if ((*flags & rar5::kHasExtra) != 0 && !ReadVint(header, at)) return Stopped();
    std::uint64_t data = 0;
    if ((*flags & rar5::kHasData) != 0) {
      const auto size = ReadVint(header, at);
      if (!size) return Stopped();
      data = *size;
    }
    Skip(data);
    NextHeader();
  }

  // The chain stopped before an end header.
  void Stopped() {
    if (!version5_ && seen_blocks_) return End(header_at_);
    Break(seen_blocks_ ? header_at_ : 0);
  }

  bool version5_;
  Stage stage_ = Stage::kHead;
  std::uint64_t header_at_ = 0;
  std::array<std::byte, kFieldCapacity> header_{};
  std::size_t header_size_ = 0;
  std::size_t header_start_ = 0;
  std::uint64_t body_left_ = 0;
  std::uint32_t crc_ = 0;
  bool seen_blocks_ = false;
};

class RarFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kRarKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kRarBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    const auto version = ReadU8(head, 6);
    const auto after = ReadU8(head, 7);
    if (version == 0) return std::make_unique<RarParser>(false);
    if (version == 1 && after == 0) return std::make_unique<RarParser>(true);
    return nullptr;
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 6, {'R', 'a', 'r', '!', 0x1A, 0x07}}}};
};

}  // namespace

const CarvedFormat& RarFormat() {
  static const class RarFormat format;
  return format;
}

}  // namespace velmora::carving

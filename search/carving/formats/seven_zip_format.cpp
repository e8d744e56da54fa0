// 7z: the start header names where the next header lies and how long it is,
// under a CRC-32 of its own; the archive ends with that next header, whose
// CRC-32 is checked as its bytes stream by. A next header whose CRC fails
// means the archive's end is not there: the file breaks off before it.
#include <memory>

#include "platform/crc32.h"
#include "search/carving/formats/record_parser.h"

namespace velmora::carving {
namespace {

constexpr FileKind kSevenZipKind{"7z", "7z"};
constexpr std::uint64_t kSevenZipBound = 16 * kGiB;

namespace seven_zip {
constexpr std::size_t kMajorVersionAt = 6;
constexpr std::size_t kStartHeaderCrcAt = 8;
constexpr std::size_t kStartHeaderAt = 12;
constexpr std::size_t kStartHeaderBytes = 20;
constexpr std::size_t kNextHeaderOffsetAt = 12;
constexpr std::size_t kNextHeaderSizeAt = 20;
constexpr std::size_t kNextHeaderCrcAt = 28;
constexpr std::size_t kSignatureHeaderBytes = 32;
// A next header this large is no archive's.
constexpr std::uint64_t kMaxNextHeader = 256 * kMiB;
}  // namespace seven_zip

bool HeaderFits(ByteSpan head) {
  const auto start = SubSpan(head, seven_zip::kStartHeaderAt, seven_zip::kStartHeaderBytes);
  const auto offset = ReadU64(head, seven_zip::kNextHeaderOffsetAt);
  const auto size = ReadU64(head, seven_zip::kNextHeaderSizeAt);
  if (!start || !offset || !size || ReadU8(head, seven_zip::kMajorVersionAt) != 0) return false;
  if (ReadU32(head, seven_zip::kStartHeaderCrcAt) != Crc32(*start)) return false;
  return *size <= seven_zip::kMaxNextHeader && *offset < kSevenZipBound;
}

class SevenZipParser final : public RecordParser {
 public:
  explicit SevenZipParser(ByteSpan head)
      : size_(ReadU64(head, seven_zip::kNextHeaderSizeAt).value_or(0)),
        crc_(ReadU32(head, seven_zip::kNextHeaderCrcAt).value_or(0)) {
    Skip(seven_zip::kSignatureHeaderBytes + ReadU64(head, seven_zip::kNextHeaderOffsetAt).value_or(0));
    if (size_ == 0) SkipThenEnd(0);
  }
  FileKind Kind() const override { return kSevenZipKind; }

 private:
  void OnField(ByteSpan /*field*/) override {}
  void OnBytes(ByteSpan& bytes) override {
    const std::uint64_t header_at = Position() - seen_;
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(size_ - seen_, bytes.size()));
    running_ = Crc32Extend(running_, bytes.first(take));
    seen_ += take;
    bytes = bytes.subspan(take);
    if (seen_ < size_) return;
    if (running_ != crc_) return Break(header_at);
    End(header_at + size_);
  }

  std::uint64_t size_;
  std::uint32_t crc_;
  std::uint64_t seen_ = 0;
  std::uint32_t running_ = 0;
};

class SevenZipFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kSevenZipKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kSevenZipBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    if (!HeaderFits(head)) return nullptr;
    return std::make_unique<SevenZipParser>(head);
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 6, {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C}}}};
};

}  // namespace

const CarvedFormat& SevenZipFormat() {
  static const class SevenZipFormat format;
  return format;
}

}  // namespace velmora::carving

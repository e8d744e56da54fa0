// ISO base media files (MP4, MOV, M4A, HEIC): a sequence of top-level boxes,
// each with its size, from the ftyp box on. The boxes are skipped by their
// sizes (32-bit, or 64-bit after a size of 1; a size of 0 runs to the end).
// The file ends after the last box that is followed by something that is not
// a box header (or by a second ftyp: the next file). The kind comes from the
// ftyp box's brands.
#include <algorithm>
#include <string_view>

#include "search/carving/carved_format.h"
#include "search/carving/field_gatherer.h"

namespace velmora::carving {
namespace {

constexpr FileKind kMp4Kind{"MP4", "mp4"};
constexpr FileKind kMovKind{"MOV", "mov"};
constexpr FileKind kM4aKind{"M4A", "m4a"};
constexpr FileKind kHeicKind{"HEIC", "heic"};
constexpr FileKind k3gpKind{"3GP", "3gp"};
// Videos can be large; the boxes give the end, this only caps a run of
// boxes that never ends.
constexpr std::uint64_t kIsoBound = 16 * kGiB;

constexpr std::size_t kBoxSizeAt = 0;
constexpr std::size_t kBoxTypeAt = 4;
constexpr std::size_t kBoxHeaderBytes = 8;
constexpr std::size_t kLargeSizeAt = 8;
constexpr std::size_t kLargeHeaderBytes = 16;
constexpr std::uint32_t kSizeToEnd = 0;
constexpr std::uint32_t kSizeIsLarge = 1;
constexpr std::size_t kMajorBrandAt = 8;
constexpr std::size_t kCompatibleBrandsAt = 16;
constexpr std::uint32_t kMaxFtypSize = 4096;

bool IsBoxTypeChar(std::byte b) {
  const auto c = std::to_integer<unsigned char>(b);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == 0xA9;
}

// Boxes that hold a file's media or its description.
bool IsMediaBox(ByteSpan type) {
  return HasAsciiAt(type, 0, "moov") || HasAsciiAt(type, 0, "mdat") || HasAsciiAt(type, 0, "meta") ||
         HasAsciiAt(type, 0, "moof");
}

FileKind KindOfBrand(ByteSpan brand) {
  const std::string_view text(reinterpret_cast<const char*>(brand.data()), brand.size());
  if (text == "qt  ") return kMovKind;
  if (text == "M4A " || text == "M4B " || text == "M4P ") return kM4aKind;
  if (text == "heic" || text == "heix" || text == "heim" || text == "heis" || text == "hevc" || text == "hevx" ||
      text == "mif1" || text == "msf1") {
    return kHeicKind;
  }
  if (text.starts_with("3gp") || text.starts_with("3g2")) return k3gpKind;
  return kMp4Kind;
}

class IsoMediaParser final : public FileParser {
 public:
  explicit IsoMediaParser(FileKind kind) : kind_(kind) { header_.Start(kBoxHeaderBytes); }

  FollowState Follow(ByteSpan bytes) override {
    while (!bytes.empty() && result_ == FollowState::kGoingOn) {
      const std::size_t before = bytes.size();
      bool whole = false;
      if (skip_ > 0) {
        SkipBytes(skip_, bytes);
      } else {
        whole = header_.Take(bytes);
      }
      position_ += before - bytes.size();
      if (whole) OnHeader();
    }
    return result_;
  }
  std::uint64_t Length() const override { return boxes_end_; }
  std::optional<std::uint64_t> EndSoFar() const override {
    if (skip_ > 0 || !seen_media_ || to_the_end_) return std::nullopt;
    return boxes_end_;
  }
  bool Confirmed() const override { return seen_media_; }
  FileKind Kind() const override { return kind_; }

 private:
  void OnHeader() {
    const ByteSpan field = header_.Field();
    const std::uint32_t size = ReadU32BE(field, kBoxSizeAt).value_or(0);
    const bool is_box = std::all_of(field.begin() + kBoxTypeAt, field.begin() + kBoxHeaderBytes, IsBoxTypeChar);
    const bool next_file = boxes_end_ > 0 && HasAsciiAt(field, kBoxTypeAt, "ftyp");
    if (field.size() == kLargeHeaderBytes) return OnLargeSize(ReadU64BE(field, kLargeSizeAt).value_or(0));
    if (!is_box || next_file || (size < kBoxHeaderBytes && size != kSizeToEnd && size != kSizeIsLarge)) {
      return Close();
    }
    if (IsMediaBox(field.subspan(kBoxTypeAt))) seen_media_ = true;
    if (size == kSizeIsLarge) {
      header_.Grow(kLargeHeaderBytes);   // the 64-bit size follows
      return;
    }
    if (size == kSizeToEnd) {
      to_the_end_ = true;
      skip_ = ~std::uint64_t{0};
      return;
    }
    Skip(size - kBoxHeaderBytes);
  }

  void OnLargeSize(std::uint64_t size) {
    if (size < kLargeHeaderBytes) return Close();
    Skip(size - kLargeHeaderBytes);
  }

  void Skip(std::uint64_t count) {
    boxes_end_ = position_ + count;
    skip_ = count;
    header_.Start(kBoxHeaderBytes);
  }

  // What follows the last box is no box: the file ends after that box.
  void Close() {
    result_ = seen_media_ ? FollowState::kEnded : FollowState::kBroken;
    if (!seen_media_) boxes_end_ = 0;
  }

  FileKind kind_;
  FieldGatherer<kLargeHeaderBytes> header_;
  FollowState result_ = FollowState::kGoingOn;
  std::uint64_t position_ = 0;
  std::uint64_t skip_ = 0;
  std::uint64_t boxes_end_ = 0;
  bool seen_media_ = false;
  bool to_the_end_ = false;
};

class IsoMediaFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kMp4Kind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kIsoBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    const auto size = ReadU32BE(head, kBoxSizeAt);
    if (!size || *size < kCompatibleBrandsAt || *size > kMaxFtypSize || *size % 4 != 0) return nullptr;
    const auto brand = SubSpan(head, kMajorBrandAt, 4);
    if (!brand || !std::all_of(brand->begin(), brand->end(), IsBoxTypeChar)) return nullptr;
    return std::make_unique<IsoMediaParser>(KindOfBrand(*brand));
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{4, 4, {'f', 't', 'y', 'p'}}}};
};

}  // namespace

const CarvedFormat& IsoMediaFormat() {
  static const class IsoMediaFormat format;
  return format;
}

}  // namespace velmora::carving

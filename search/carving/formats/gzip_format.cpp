// gzip: members in a row, each a header (with its optional extra field, name,
// comment and header CRC), a deflate stream followed to its end, then the
// CRC-32 and the uncompressed size mod 2^32, which must equal the bytes the
// stream was counted to give. Another member may follow at once; the file
// ends after the last. (The CRC-32 of the uncompressed data is not checked:
// that would mean inflating it.)
#include <cstring>
#include <memory>
#include <string_view>

#include "search/carving/formats/deflate_scanner.h"
#include "search/carving/formats/record_parser.h"

namespace velmora::carving {
namespace {

// Checks a gzip header, then follows each member through its optional header fields, its deflate
// stream and its trailer. Fixed-size fields arrive as gathered fields in OnField; names, comments
// and deflate data arrive as raw spans in OnBytes. A DeflateScanner finds where the stream ends,
// and its read-ahead bytes are replayed into the trailer. After each trailer, ten more bytes are
// gathered to see whether another member follows.
constexpr FileKind kGzipKind{"gzip", "gz"};
// This kind is chosen only when the first member's stored name ends in ".tar".
constexpr FileKind kTarGzipKind{"gzip", "tar.gz"};
// Backups and logs compressed whole can be large.
constexpr std::uint64_t kGzipBound = 16 * kGiB;

namespace gzip {
constexpr std::size_t kHeaderBytes = 10;
constexpr std::size_t kMethodAt = 2;
constexpr std::size_t kFlagsAt = 3;
constexpr std::size_t kExtraFlagsAt = 8;
constexpr std::size_t kSystemAt = 9;
constexpr std::uint8_t kDeflate = 8;
constexpr std::uint8_t kFlagHeaderCrc = 0x02;
constexpr std::uint8_t kFlagExtra = 0x04;
constexpr std::uint8_t kFlagName = 0x08;
constexpr std::uint8_t kFlagComment = 0x10;
constexpr std::uint8_t kFlagsReserved = 0xE0;
constexpr std::size_t kExtraLengthBytes = 2;
constexpr std::size_t kHeaderCrcBytes = 2;
constexpr std::size_t kTrailerBytes = 8;     // CRC-32, ISIZE
constexpr std::size_t kTrailerSizeAt = 4;
constexpr std::uint8_t kSystemUnknown = 255;
constexpr std::uint8_t kLastSystem = 13;
}  // namespace gzip

// Names and comments are short; a longer run without its end is no header.
constexpr std::uint64_t kMaxTextBytes = 4096;

// This check is used both to open a file and to accept each later member: deflate method, no
// reserved flag bits, an extra-flags byte of 0, 2 or 4, and a system code up to 13 or exactly 255.
bool HeaderFits(ByteSpan head) {
  const auto method = ReadU8(head, gzip::kMethodAt);
  const auto flags = ReadU8(head, gzip::kFlagsAt);
  const auto extra = ReadU8(head, gzip::kExtraFlagsAt);
  const auto system = ReadU8(head, gzip::kSystemAt);
  if (!method || !flags || !extra || !system) return false;
  if (*method != gzip::kDeflate || (*flags & gzip::kFlagsReserved) != 0) return false;
  if (*extra != 0 && *extra != 2 && *extra != 4) return false;
  return *system <= gzip::kLastSystem || *system == gzip::kSystemUnknown;
}

class GzipParser final : public RecordParser {
 public:
  GzipParser() { StartMember(); }
  FileKind Kind() const override { return kind_; }
  // This is true only while the ten bytes after a complete member are being gathered, and only at
  // that member's end offset.
  bool IsOwnRecordAt(std::uint64_t offset) const override {
    return stage_ == Stage::kNextMember && offset == member_end_;
  }

 private:
  enum class Stage { kHeader, kExtraLength, kName, kComment, kHeaderCrc, kDeflated, kTrailer, kNextMember };

  void StartMember() {
    member_at_ = Position();
    stage_ = Stage::kHeader;
    Gather(gzip::kHeaderBytes);
  }

  void OnField(ByteSpan field) override {
    switch (stage_) {
      case Stage::kHeader: return OnHeader(field);
      case Stage::kExtraLength:
        Skip(ReadU16(field, 0).value_or(0));
        return AfterExtra();
      case Stage::kHeaderCrc: return StartStream();
      case Stage::kTrailer: return OnTrailer(field);
      case Stage::kNextMember: return OnNextMember(field);
      // kName, kComment and kDeflated are read through OnBytes and never gather a field, so a
      // field in those stages breaks the member.
      default: return Break(member_at_);
    }
  }

  // AfterExtra, AfterName and AfterComment each stop in their stage when its flag is set and
  // otherwise pass straight to the next, so a header with no flags goes from kHeader to kDeflated
  // in one call.
  void AfterExtra() {
    stage_ = Stage::kName;
    text_bytes_ = 0;
    if ((flags_ & gzip::kFlagName) == 0) AfterName();
  }
  void AfterName() {
    stage_ = Stage::kComment;
    text_bytes_ = 0;
    if ((flags_ & gzip::kFlagComment) == 0) AfterComment();
  }
  void AfterComment() {
    stage_ = Stage::kHeaderCrc;
    if ((flags_ & gzip::kFlagHeaderCrc) != 0) return Gather(gzip::kHeaderCrcBytes);
    StartStream();
  }
  void StartStream() {
    // The scanner holds large decoding tables, so it is allocated once and reset by assignment for
    // each member.
    if (!deflate_) deflate_ = std::make_unique<DeflateScanner>();
    *deflate_ = DeflateScanner();
    stage_ = Stage::kDeflated;
  }

  void OnBytes(ByteSpan& bytes) override {
    if (stage_ == Stage::kName || stage_ == Stage::kComment) return ReadText(bytes);
    if (stage_ != Stage::kDeflated) return Break(member_at_);
    const auto result = deflate_->Scan(bytes);
    if (result == DeflateScanner::Result::kBroken) return Break(member_at_);
    if (result == DeflateScanner::Result::kGoingOn) {
      bytes = bytes.subspan(bytes.size());
      return;
    }
    // After kEnded, only Used() bytes belonged to the stream; the rest stay in bytes, and Tail()
    // is replayed first so the trailer starts at the stream's real end.
    bytes = bytes.subspan(deflate_->Used());
    stage_ = Stage::kTrailer;
    Gather(gzip::kTrailerBytes);
    Replay(deflate_->Tail());
  }

  // A zero-terminated name or comment; a member whose name ends in ".tar"
  // holds a tar archive.
  void ReadText(ByteSpan& bytes) {
    const auto* zero = static_cast<const std::byte*>(std::memchr(bytes.data(), 0, bytes.size()));
    // take counts the terminating zero; a span with no zero is taken whole, and the text goes on
    // in the next span.
    const std::size_t take = zero ? static_cast<std::size_t>(zero - bytes.data()) + 1 : bytes.size();
    if (stage_ == Stage::kName) KeepNameEnd(bytes.first(zero ? take - 1 : take));
    text_bytes_ += take;
    bytes = bytes.subspan(take);
    // text_bytes_ adds up across spans, so a name longer than 4096 bytes breaks even when it is
    // split.
    if (text_bytes_ > kMaxTextBytes) return Break(member_at_);
    if (!zero) return;
    if (stage_ == Stage::kName) {
      // Only the first member's name sets the kind; for example, the name "backup.tar" leaves
      // ".tar" in name_end_.
      if (member_at_ == 0 && std::string_view(name_end_.data(), name_end_size_) == ".tar") kind_ = kTarGzipKind;
      return AfterName();
    }
    AfterComment();
  }
  // Keeps the last four bytes of the name, shifting the window left by one when it is full.
  void KeepNameEnd(ByteSpan part) {
    for (const std::byte b : part) {
      if (name_end_size_ == name_end_.size()) {
        std::copy(name_end_.begin() + 1, name_end_.end(), name_end_.begin());
        --name_end_size_;
      }
      name_end_[name_end_size_++] = static_cast<char>(b);
    }
  }

  void OnTrailer(ByteSpan field) {
    const std::uint32_t size = ReadU32(field, gzip::kTrailerSizeAt).value_or(0);
    // ISIZE holds the size mod 2^32, so the count is truncated before comparing: 5 GiB of output
    // must be stored as 1 GiB.
    if (size != static_cast<std::uint32_t>(deflate_->OutputBytes())) return Break(member_at_);
    // Another member may follow; the file ends here unless it does.
    member_end_ = Position();
    // The member's end is set as a closing point before the next header is checked; OnNextMember
    // clears it with CloseAt(std::nullopt) when another member follows.
    CloseAt(member_end_);
    stage_ = Stage::kNextMember;
    Gather(gzip::kHeaderBytes);
  }

  void OnNextMember(ByteSpan field) {
    // Ten bytes that do not form a valid member header end the file at the previous member's end
    // and are not counted in its length.
    if (ReadU16(field, 0) != kMagic || !HeaderFits(field)) return End(member_end_);
    CloseAt(std::nullopt);
    member_at_ = member_end_;
    OnHeader(field);
  }

  void OnHeader(ByteSpan field) {
    if (!HeaderFits(field)) return Break(member_at_);
    flags_ = ReadU8(field, gzip::kFlagsAt).value_or(0);
    stage_ = Stage::kExtraLength;
    if ((flags_ & gzip::kFlagExtra) != 0) return Gather(gzip::kExtraLengthBytes);
    AfterExtra();
  }

  static constexpr std::uint16_t kMagic = 0x8B1F;

  FileKind kind_ = kGzipKind;
  Stage stage_ = Stage::kHeader;
  std::uint8_t flags_ = 0;
  std::uint64_t member_at_ = 0;
  std::uint64_t member_end_ = 0;
  std::uint64_t text_bytes_ = 0;
  std::array<char, 4> name_end_{};
  std::size_t name_end_size_ = 0;
  std::unique_ptr<DeflateScanner> deflate_;
};

class GzipFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kGzipKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kGzipBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    if (!HeaderFits(head)) return nullptr;
    return std::make_unique<GzipParser>();
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 3, {0x1F, 0x8B, gzip::kDeflate}}}};
};

}  // namespace

const CarvedFormat& GzipFormat() {
  static const class GzipFormat format;
  return format;
}

}  // namespace velmora::carving

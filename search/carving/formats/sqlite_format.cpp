// SQLite: the header gives the page size and, where its "version valid for"
// number equals the change counter, the database's size in pages; the file
// is that many pages. A header whose size is not valid (written by SQLite
// before 3.7.0) gives no end: such a file runs to the bounded size, cut
// sooner by the next file's header or by a gap.
#include <memory>

#include "search/carving/formats/record_parser.h"

namespace velmora::carving {
namespace {

constexpr FileKind kSqliteKind{"SQLite", "sqlite"};
constexpr std::uint64_t kSqliteBound = 4 * kGiB;

namespace sqlite {
constexpr std::size_t kHeaderBytes = 100;
constexpr std::size_t kMagicBytes = 16;
constexpr std::size_t kPageSizeAt = 16;
constexpr std::size_t kWriteVersionAt = 18;
constexpr std::size_t kReadVersionAt = 19;
constexpr std::size_t kReservedAt = 20;
constexpr std::size_t kMaxPayloadAt = 21;
constexpr std::size_t kMinPayloadAt = 22;
constexpr std::size_t kLeafPayloadAt = 23;
constexpr std::size_t kChangeCounterAt = 24;
constexpr std::size_t kPageCountAt = 28;
constexpr std::size_t kValidForAt = 92;
constexpr std::uint16_t kPageSize64K = 1;   // 65536 does not fit the field
constexpr std::uint8_t kMaxPayload = 64;
constexpr std::uint8_t kMinPayload = 32;
constexpr std::uint8_t kLeafPayload = 32;
}  // namespace sqlite

std::uint32_t PageSize(ByteSpan head) {
  const std::uint16_t field = ReadU16BE(head, sqlite::kPageSizeAt).value_or(0);
  if (field == sqlite::kPageSize64K) return 65536;
  return field >= 512 && (field & (field - 1)) == 0 ? field : 0;
}

bool HeaderFits(ByteSpan head) {
  if (!HasAsciiAt(head, 0, "SQLite format 3") || ReadU8(head, sqlite::kMagicBytes - 1) != 0) return false;
  const auto write = ReadU8(head, sqlite::kWriteVersionAt);
  const auto read = ReadU8(head, sqlite::kReadVersionAt);
  if (PageSize(head) == 0 || !write || !read || *write < 1 || *write > 2 || *read < 1 || *read > 2) return false;
  return ReadU8(head, sqlite::kMaxPayloadAt) == sqlite::kMaxPayload &&
         ReadU8(head, sqlite::kMinPayloadAt) == sqlite::kMinPayload &&
         ReadU8(head, sqlite::kLeafPayloadAt) == sqlite::kLeafPayload &&
         ReadU8(head, sqlite::kReservedAt).value_or(255) < 255;
}

class SqliteParser final : public RecordParser {
 public:
  SqliteParser() { Gather(sqlite::kHeaderBytes); }
  FileKind Kind() const override { return kSqliteKind; }

 private:
  void OnField(ByteSpan header) override {
    const std::uint32_t counter = ReadU32BE(header, sqlite::kChangeCounterAt).value_or(0);
    const std::uint32_t pages = ReadU32BE(header, sqlite::kPageCountAt).value_or(0);
    if (ReadU32BE(header, sqlite::kValidForAt) != counter || pages == 0) {
      return Skip(kSqliteBound);   // no end: the bounded size, or sooner a cut
    }
    SkipThenEnd(std::uint64_t{pages} * PageSize(header) - sqlite::kHeaderBytes);
  }
};

class SqliteFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kSqliteKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kSqliteBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    if (!HeaderFits(head)) return nullptr;
    return std::make_unique<SqliteParser>();
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 8, {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f'}}}};
};

}  // namespace

const CarvedFormat& SqliteFormat() {
  static const class SqliteFormat format;
  return format;
}

}  // namespace velmora::carving

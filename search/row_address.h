#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "ntfs/record_address.h"

namespace velmora {

// Where a row's file comes from.
enum class RowOrigin : std::uint8_t {
  kMft,     // an entry of the volume's MFT
  kFound,   // a record outside the MFT (left by an earlier file system; the deep listing)
  kCarved,  // no record: found by its contents
};

// One piece of a file found by its contents: `length` bytes from byte
// `offset` of the volume (of the source, when it holds no NTFS volume).
struct FilePiece {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;

  bool operator==(const FilePiece&) const = default;
};

// Where a row's file lies: its MFT entry, its record found outside the MFT,
// or, for a file found by its contents, its pieces (usually one; two where a
// file was joined from two), whose bytes in order are the file's. Small, as
// rows are many: a carved file's pieces are kept apart.
class RowAddress {
 public:
  RowAddress() = default;
  static RowAddress MftEntry(std::uint64_t entry) { return RowAddress(Variant(std::in_place_index<0>, entry)); }
  static RowAddress FoundRecord(std::uint64_t recordOffset) {
    return RowAddress(Variant(std::in_place_index<1>, recordOffset));
  }
  // `type` names what the file is ("JPEG"), for the folder a recovery with
  // folders kept puts it in; it outlives every row (a format's constant).
  static RowAddress Carved(std::vector<FilePiece> pieces, std::string_view type = {}) {
    return RowAddress(Variant(std::in_place_index<2>, Pieces(std::move(pieces), type)));
  }

  RowOrigin Origin() const { return static_cast<RowOrigin>(place_.index()); }
  // The record of an MFT or found row, as the reader takes it; nothing for a
  // carved file, which has none.
  std::optional<RecordAddress> Record() const;
  // A carved file's pieces, in file order; empty for the other rows.
  std::span<const FilePiece> CarvedPieces() const;
  // What a carved file is ("JPEG"); empty for the other rows.
  std::string_view CarvedType() const;

 private:
  // A carved file's pieces and type, copied with the row.
  class Pieces {
   public:
    Pieces(std::vector<FilePiece> pieces, std::string_view type)
        : pieces_(std::make_unique<const Held>(Held{std::move(pieces), type})) {}
    Pieces(const Pieces& other) : Pieces(other.All(), other.Type()) {}
    Pieces& operator=(const Pieces& other) {
      if (this != &other) pieces_ = std::make_unique<const Held>(Held{other.All(), other.Type()});
      return *this;
    }
    Pieces(Pieces&&) noexcept = default;
    Pieces& operator=(Pieces&&) noexcept = default;
    ~Pieces() = default;

    std::vector<FilePiece> All() const { return pieces_ ? pieces_->pieces : std::vector<FilePiece>{}; }
    std::span<const FilePiece> View() const {
      return pieces_ ? std::span<const FilePiece>(pieces_->pieces) : std::span<const FilePiece>{};
    }
    std::string_view Type() const { return pieces_ ? pieces_->type : std::string_view{}; }

   private:
    struct Held {
      std::vector<FilePiece> pieces;
      std::string_view type;
    };
    std::unique_ptr<const Held> pieces_;
  };
  // The entry number, the record's offset, or the pieces, in RowOrigin's order.
  using Variant = std::variant<std::uint64_t, std::uint64_t, Pieces>;

  explicit RowAddress(Variant place) : place_(std::move(place)) {}

  Variant place_;
};
static_assert(sizeof(RowAddress) <= 2 * sizeof(std::uint64_t), "every row carries one");

}  // namespace velmora

/*
 * Answers a RowAddress's questions by the variant alternative it holds. Origin is the variant's
 * index, so each accessor reads only its own alternative and answers empty for the others.
 */
#include "search/row_address.h"

namespace velmora {

std::optional<RecordAddress> RowAddress::Record() const {
  switch (Origin()) {
    case RowOrigin::kMft: return RecordAddress(std::get<0>(place_));
    case RowOrigin::kFound: return RecordAddress::OutsideMft(std::get<1>(place_));
    // A carved file has no record, so it falls through to nullopt.
    case RowOrigin::kCarved: break;
  }
  return std::nullopt;
}

std::span<const FilePiece> RowAddress::CarvedPieces() const {
  return Origin() == RowOrigin::kCarved ? std::get<2>(place_).View() : std::span<const FilePiece>{};
}

std::string_view RowAddress::CarvedType() const {
  return Origin() == RowOrigin::kCarved ? std::get<2>(place_).Type() : std::string_view{};
}

}  // namespace velmora

/*
 * Feeds each chunk to the carver and collects its finished files as it goes. Finish flushes the
 * carver, then joins broken JPEGs over the whole list by reading the area, before handing the
 * files over.
 */
#include "search/content_search.h"

#include <iterator>

#include "search/carving/jpeg_joiner.h"

namespace velmora {

namespace {

void Append(std::vector<carving::CarvedFile>& to, std::vector<carving::CarvedFile> files) {
  to.insert(to.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
}

}  // namespace

void ContentSearch::Take(std::uint64_t offset, ByteSpan chunk) {
  carver_.Feed(offset, chunk);
  Append(found_, carver_.TakeFound());
}

std::vector<carving::CarvedFile> ContentSearch::Finish(RawDevice& area,
                                                       std::function<bool(std::uint64_t offset)> mayStartSecondPiece) {
  carver_.Finish();
  Append(found_, carver_.TakeFound());
  carving::JoinOptions join;
  join.alignment = alignment_;
  join.mayStartSecondPiece = std::move(mayStartSecondPiece);
  carving::JoinBrokenJpegs(area, found_, join);
  // found_ is moved out, so the caller owns the files.
  return std::move(found_);
}

}  // namespace velmora

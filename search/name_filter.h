#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "search/row_store.h"

namespace velmora {

// Whether a file name matches the search fragment: the fragment, as typed, is
// contained in the name with only ASCII letters folded to lower case; a
// fragment made of blanks and control characters only matches every name.
bool NameMatches(std::string_view name, std::string_view fragment);

// The indexes of the rows whose name matches, in store order. `onAdded` is
// told the number of rows matched so far after each match.
std::vector<std::size_t> FilterRows(const RowStore& rows, std::string_view fragment,
                                    const std::function<void(std::size_t added)>& onAdded = {});

// Of the rows `listed` (indexes into `rows`), the one with the index that
// the command line's list shows (its walk index); nothing when none has it.
std::optional<std::size_t> RowOfListedIndex(const RowStore& rows, const std::vector<std::size_t>& listed,
                                            std::uint64_t index);

}  // namespace velmora

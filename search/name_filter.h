#pragma once
#include <functional>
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

}  // namespace velmora

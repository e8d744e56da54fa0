/*
 * Implements the result list's text order with a per-unit ASCII case fold.
 */
#include "search/row_compare.h"

#include <algorithm>

namespace velmora {

namespace {
int FoldToUpper(char16_t c) { return c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c; }
}  // namespace

int CompareRowTexts(std::u16string_view a, std::u16string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int difference = FoldToUpper(a[i]) - FoldToUpper(b[i]);
    if (difference != 0) return difference;
  }
  // Equal up to the shorter length: "ab" against "abc" gives 2 - 3 = -1, so the shorter sorts
  // first.
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

}  // namespace velmora

/*
 * Matches file names against a typed fragment, folding only ASCII letters to lower case, and
 * filters a row store by it. A fragment of blanks and control characters only matches every row.
 */
#include "search/name_filter.h"

#include <algorithm>
#include <string>

namespace velmora {

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Every byte up to the space counts, so tabs and other control bytes are blank; bytes of multibyte
// characters are above 0x20 and never are.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool IsBlankOnly(std::string_view fragment) { return std::ranges::all_of(fragment, IsBlankOrControl); }

bool ContainsFolded(std::string_view name, std::string_view foldedFragment) {
  const auto match = std::search(name.begin(), name.end(), foldedFragment.begin(), foldedFragment.end(),
                                 [](char a, char b) { return FoldAscii(a) == b; });
  // std::search finds an empty needle at name.begin(), which equals name.end() for an empty name;
  // the second test makes that case match too.
  return match != name.end() || foldedFragment.empty();
}

std::string Folded(std::string_view text) {
  std::string folded(text);
  std::ranges::transform(folded, folded.begin(), FoldAscii);
  return folded;
}

}  // namespace

bool NameMatches(std::string_view name, std::string_view fragment) {
  return ContainsFolded(name, Folded(fragment)) || IsBlankOnly(fragment);
}

std::vector<std::size_t> FilterRows(const RowStore& rows, std::string_view fragment,
                                    const std::function<void(std::size_t added)>& onAdded) {
  // The fragment is folded once here rather than once per row.
  const std::string folded = Folded(fragment);
  const bool matchesAll = IsBlankOnly(fragment);
  std::vector<std::size_t> matches;
  for (std::size_t i = 0; i < rows.Size(); ++i) {
    if (matchesAll || ContainsFolded(rows[i].fileName, folded)) {
      matches.push_back(i);
      if (onAdded) onAdded(matches.size());
    }
  }
  return matches;
}

std::optional<std::size_t> RowOfListedIndex(const RowStore& rows, const std::vector<std::size_t>& listed,
                                            std::uint64_t index) {
  // A linear scan; if several listed rows share the walk index, the first in `listed` wins.
  const auto match = std::find_if(listed.begin(), listed.end(), [&](std::size_t i) { return rows[i].WalkIndex() == index; });
  if (match == listed.end()) return std::nullopt;
  return *match;
}

}  // namespace velmora

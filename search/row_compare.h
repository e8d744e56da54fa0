#pragma once
#include <string_view>

namespace velmora {

// The order of the result list's texts: ASCII small letters fold to capitals,
// then UTF-16 code units compare as unsigned numbers; at the first difference
// the result is the difference of the folded units; when one text is the
// start of the other, the shorter sorts first (the difference of lengths).
int CompareRowTexts(std::u16string_view a, std::u16string_view b);

}  // namespace velmora

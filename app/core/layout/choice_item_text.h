#pragma once
// The text a closed drop-down list shows of an item wider than its box.
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

// How wide a UTF-8 text is drawn, in the units of the room it is fitted to.
using TextWidth = std::function<int(std::string_view text)>;

// The item, "Title (details)" as in "NTFS Drive 0 (49.0 MiB, Label)", cut
// to fit `room`: whole when it fits; else the title cut in its middle, so
// that its start and its number stay ("NTFS D…ve 0"), before the whole
// details, the size and the label; else the details cut at their end, the
// size last. An item without details is cut at its end.
std::string FitChoiceItem(std::string_view item, int room, const TextWidth& width);

}  // namespace velmora

/*
 * Builds the known formats' list from format_list.def, expanded twice: first to declare each
 * format's accessor, then to fill one static array with their addresses.
 */
#include "search/carving/format_registry.h"

#include <array>

namespace velmora::carving {

#define CARVED_FORMAT(Name) const CarvedFormat& Name##Format();
#include "search/carving/format_list.def"
#undef CARVED_FORMAT

std::span<const CarvedFormat* const> KnownFormats() {
  static const auto formats = std::to_array<const CarvedFormat*>({
#define CARVED_FORMAT(Name) &Name##Format(),
#include "search/carving/format_list.def"
#undef CARVED_FORMAT
  });
  return formats;
}

}  // namespace velmora::carving

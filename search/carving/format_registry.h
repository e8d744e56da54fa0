#pragma once
// The formats the carver knows (format_list.def).
#include <span>

#include "search/carving/carved_format.h"

namespace velmora::carving {

std::span<const CarvedFormat* const> KnownFormats();

}  // namespace velmora::carving

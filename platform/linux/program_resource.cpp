/*
 * No resource is ever found here, whatever name is asked for.
 */
#include "platform/program_resource.h"

namespace velmora {

std::optional<std::string> ProgramResource(std::string_view) { return std::nullopt; }

}  // namespace velmora

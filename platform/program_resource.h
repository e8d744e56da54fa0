#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// A file carried inside the running program's own file, by its name
// ("help.rtf"): on Windows a resource of type RCDATA, so that a copy of the
// program on its own still has it. Programs on Linux carry none: nothing.
std::optional<std::string> ProgramResource(std::string_view name);

}  // namespace velmora

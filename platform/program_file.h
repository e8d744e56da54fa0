#pragma once
#include <filesystem>

namespace velmora {

// The full path of the running program's own file; empty when the system
// cannot tell.
std::filesystem::path ProgramFilePath();

}  // namespace velmora

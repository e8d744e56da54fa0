#pragma once
#include <string>

namespace velmora {

// A folder's path as ProgramFolder keeps it: ending with exactly one path
// separator ('/', on Windows '\'), so that a relative file name can be
// appended to it directly ("/" stays "/").
std::string FolderWithSeparator(std::string folder);

}  // namespace velmora

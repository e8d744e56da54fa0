#pragma once
#include <filesystem>
#include <string>

namespace velmora {

// The full path of `path` in the form that lifts the 260-character limit of
// Win32 paths: "\\?\C:\folder", "\\?\UNC\server\share\folder". Such a path is
// taken literally (no "." or "..", no trailing dots or blanks dropped).
// Empty when the path cannot be made full.
std::wstring LongFullPath(const std::filesystem::path& path);

// The folder above `longPath` ("\\?\C:\a" gives "\\?\C:\"); empty at a root.
std::wstring LongParentPath(const std::wstring& longPath);

}  // namespace velmora

#pragma once
// Paths from and to UTF-8 text. Every text of ours is UTF-8, while a path
// made from a plain string takes the system's 8-bit code page on Windows.
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

std::filesystem::path PathFromUtf8(std::string_view text);
std::string PathToUtf8(const std::filesystem::path& path);

}  // namespace velmora

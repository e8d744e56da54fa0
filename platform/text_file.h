#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

// The whole content of a small file such as a guide document. On failure
// nothing, and `error` holds the open error the way the user is told it:
// Cannot open file "<full path>". <the system's description of the cause>
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string& error,
                                        std::size_t maxBytes = 16 * 1024 * 1024);

}  // namespace velmora

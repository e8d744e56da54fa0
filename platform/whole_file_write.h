#pragma once
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

// A user to whom files made by root on their behalf are handed (Linux).
struct FileOwner {
  unsigned uid = 0;
  unsigned gid = 0;
};

// Writes `text` as the whole content of the file at `path`. Each folder of
// `folders` (outer first) that is missing is made first, readable by its
// owner only (on Windows, with the rights it takes from its parent). With an
// `owner`, the folders made and the file are handed to
// that user, and a symbolic link in the file's place is not followed: root
// writes there for someone else. False when any step fails.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view text,
                    const std::vector<std::filesystem::path>& folders, const std::optional<FileOwner>& owner);

}  // namespace velmora

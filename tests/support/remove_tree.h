#pragma once
#include <filesystem>

namespace velmora::testing {

// Removes a test's folder with everything in it, read-only files too (which
// Windows will not remove as they are). Whatever cannot be removed stays.
inline void RemoveTree(const std::filesystem::path& root) {
  std::error_code error;
  std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
  }
  std::filesystem::remove_all(root, error);
}

}  // namespace velmora::testing

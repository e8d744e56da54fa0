#include "app/core/settings/program_folder.h"

#include <filesystem>

namespace velmora {

std::string FolderWithSeparator(std::string folder) {
  // '/' everywhere; on Windows '\' as well, which is also the one added there.
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  const auto isSeparator = [separator](char c) { return c == '/' || c == separator; };
  while (folder.size() > 1 && isSeparator(folder.back())) folder.pop_back();
  if (folder.empty() || !isSeparator(folder.back())) folder.push_back(separator);
  return folder;
}

}  // namespace velmora

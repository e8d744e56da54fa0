/*
 * Trailing slashes collapse to one; an empty folder becomes "/", and "/" stays "/".
 */
#include "app/core/program_folder.h"

namespace velmora {

std::string FolderWithSeparator(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace velmora

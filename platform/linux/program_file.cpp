/*
 * Finds the running program's own file by reading the /proc/self/exe link, and gives an empty path
 * when it cannot be read.
 */
#include "platform/program_file.h"

#include <system_error>

namespace velmora {

std::filesystem::path ProgramFilePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

}  // namespace velmora

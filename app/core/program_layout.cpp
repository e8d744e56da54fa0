/*
 * Finds where the guide folder lies: in the program folder itself, or else under
 * kInstalledDataFolder beside it, which marks the layout as installed. When neither place holds
 * it, guideBase stays the program folder.
 */
#include "app/core/program_layout.h"

#include <filesystem>
#include <system_error>

#include "app/core/program_folder.h"

namespace velmora {

namespace {

bool HoldsGuideFolder(const std::filesystem::path& base) {
  // An error, such as a path that cannot be examined, counts as no guide folder instead of
  // throwing.
  std::error_code error;
  return std::filesystem::is_directory(base / ProgramLayout::kGuideFolderName, error);
}

}  // namespace

ProgramLayout ProgramLayout::Of(const std::string& programFolder) {
  ProgramLayout layout;
  layout.programFolder = FolderWithSeparator(programFolder);
  layout.guideBase = layout.programFolder;
  if (HoldsGuideFolder(layout.programFolder)) return layout;
  const std::filesystem::path data =
      std::filesystem::path(layout.programFolder + kInstalledDataFolder).lexically_normal();
  if (HoldsGuideFolder(data)) {
    layout.guideBase = FolderWithSeparator(data.string());
    layout.installed = true;
  }
  return layout;
}

}  // namespace velmora

/*
 * Works out from what lies on disk where the guides are and whether this copy counts as installed.
 * The program folder is tried first, then the shared data folder reached from it; the uninstaller
 * is looked for beside the program in either case.
 */
#include "app/core/settings/program_layout.h"

#include <filesystem>
#include <system_error>

#include "app/core/settings/program_folder.h"
#include "platform/utf8_path.h"

namespace velmora {

namespace {

bool HoldsGuideFolder(const std::string& base) {
  std::error_code error;
  return std::filesystem::is_directory(PathFromUtf8(base) / ProgramLayout::kGuideFolderName, error);
}

bool HoldsUninstaller(const std::string& folder) {
  std::error_code error;
  return std::filesystem::is_regular_file(PathFromUtf8(folder) / ProgramLayout::kUninstallerName, error);
}

}  // namespace

ProgramLayout ProgramLayout::Of(const std::string& programFolder) {
  ProgramLayout layout;
  layout.programFolder = FolderWithSeparator(programFolder);
  layout.guideBase = layout.programFolder;
  layout.installed = HoldsUninstaller(layout.programFolder);
  if (HoldsGuideFolder(layout.programFolder)) return layout;
  // For "/opt/v/bin/" this normalises "/opt/v/bin/../share/velmora/" to "/opt/v/share/velmora/",
  // keeping its trailing separator.
  const std::string data = PathToUtf8(PathFromUtf8(layout.programFolder + kInstalledDataFolder).lexically_normal());
  if (HoldsGuideFolder(data)) {
    layout.guideBase = FolderWithSeparator(data);
    layout.installed = true;
  }
  return layout;
}

}  // namespace velmora

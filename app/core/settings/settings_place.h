#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/settings/program_layout.h"
#include "platform/settings_user.h"
#include "platform/whole_file_write.h"

namespace velmora {

// Where the settings file "Velmora.ini" lives and how it is written. It stays
// beside the program when the user may write there (a portable copy, the
// build tree). An installed program, or one in a folder the user may not
// write (Program Files, say), keeps it in the user's settings folder instead:
// on Linux $XDG_CONFIG_HOME/Velmora/Velmora.ini, by default
// ~/.config/Velmora/Velmora.ini; on Windows %APPDATA%\Velmora\Velmora.ini.
struct SettingsPlace {
  static constexpr const char* kConfigFolderName = "Velmora";

  std::filesystem::path file;
  // Made, outer first, when missing before the file is written.
  std::vector<std::filesystem::path> foldersToMake;
  // The user to whom the file and the folders made are handed (root acting
  // for someone).
  std::optional<FileOwner> handTo;

  // The place for the program laid out as `layout`, run by this process.
  static SettingsPlace ForProgram(const ProgramLayout& layout);
  // The choice itself, with the user's settings folder (SettingsUser's
  // SettingsHome; empty when there is none).
  static SettingsPlace Choose(const ProgramLayout& layout, bool programFolderWritable,
                              const std::filesystem::path& settingsHome, const std::optional<FileOwner>& handTo);
  // The same with the settings folder by the XDG rules: `xdgConfigHome` is
  // the value of XDG_CONFIG_HOME, used only when it is an absolute path.
  static SettingsPlace Choose(const ProgramLayout& layout, bool programFolderWritable, const std::string& xdgConfigHome,
                              const std::string& home, const std::optional<FileOwner>& handTo);
};

}  // namespace velmora

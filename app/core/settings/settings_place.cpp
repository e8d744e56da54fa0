/*
 * Picks the settings file's path and the folders to make for it. ForProgram gathers the facts
 * about this process and passes them to Choose, which only decides.
 */
#include "app/core/settings/settings_place.h"

#include "app/core/settings/settings_file.h"
#include "platform/utf8_path.h"

namespace velmora {

SettingsPlace SettingsPlace::Choose(const ProgramLayout& layout, bool programFolderWritable,
                                    const std::string& xdgConfigHome, const std::string& home,
                                    const std::optional<FileOwner>& handTo) {
  // The string overload turns the XDG values into a folder through XdgConfigHome and leaves the
  // decision to the path overload.
  return Choose(layout, programFolderWritable, XdgConfigHome(xdgConfigHome, home), handTo);
}

SettingsPlace SettingsPlace::Choose(const ProgramLayout& layout, bool programFolderWritable,
                                    const std::filesystem::path& settingsHome,
                                    const std::optional<FileOwner>& handTo) {
  const std::filesystem::path beside = PathFromUtf8(layout.programFolder) / SettingsFile::kFileName;
  // A writable, uninstalled copy keeps its settings beside the program and needs no folders made.
  if (programFolderWritable && !layout.installed) return {beside, {}, handTo};
  // With no configuration folder to be had, the write beside the program
  // fails and says where.
  if (settingsHome.empty()) return {beside, {}, handTo};
  const std::filesystem::path folder = settingsHome / kConfigFolderName;
  // Both folders are listed, outer first, so a missing settingsHome is made before the Velmora
  // folder inside it; "/home/a/.config" gives "/home/a/.config/Velmora/Velmora.ini".
  return {folder / SettingsFile::kFileName, {settingsHome, folder}, handTo};
}

SettingsPlace SettingsPlace::ForProgram(const ProgramLayout& layout) {
  const SettingsUser user = SettingsUser::OfThisProcess();
  return Choose(layout, user.MayWriteIn(PathFromUtf8(layout.programFolder)), user.SettingsHome(), user.HandTo());
}

}  // namespace velmora

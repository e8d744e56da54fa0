#include "app/core/settings_place.h"

#include <cstdlib>

#include "app/core/settings_file.h"

namespace velmora {

namespace {

// The user's configuration folder, or empty when neither XDG_CONFIG_HOME
// nor the home folder gives one.
std::filesystem::path ConfigHome(const std::string& xdgConfigHome, const std::string& home) {
  const std::filesystem::path configured(xdgConfigHome);
  if (configured.is_absolute()) return configured.lexically_normal();
  const std::filesystem::path homeFolder(home);
  if (homeFolder.is_absolute()) return (homeFolder / ".config").lexically_normal();
  return {};
}

}  // namespace

SettingsPlace SettingsPlace::Choose(const ProgramLayout& layout, bool programFolderWritable,
                                    const std::string& xdgConfigHome, const std::string& home,
                                    const std::optional<FileOwner>& handTo) {
  const std::filesystem::path beside = std::filesystem::path(layout.programFolder) / SettingsFile::kFileName;
  if (programFolderWritable && !layout.installed) return {beside, {}, handTo};
  const std::filesystem::path configHome = ConfigHome(xdgConfigHome, home);
  // With no configuration folder to be had, the write beside the program
  // fails and says where.
  if (configHome.empty()) return {beside, {}, handTo};
  const std::filesystem::path folder = configHome / kConfigFolderName;
  return {folder / SettingsFile::kFileName, {configHome, folder}, handTo};
}

SettingsPlace SettingsPlace::ForProgram(const ProgramLayout& layout) {
  const SettingsUser user = SettingsUser::OfThisProcess();
  const char* xdgConfigHome = std::getenv("XDG_CONFIG_HOME");
  return Choose(layout, user.MayWriteIn(layout.programFolder), xdgConfigHome ? xdgConfigHome : "", user.Home(),
                user.HandTo());
}

}  // namespace velmora

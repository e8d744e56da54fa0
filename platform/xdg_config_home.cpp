/*
 * Picks the configuration folder: the first value when it is absolute, else ".config" under an
 * absolute home.
 */
#include "platform/settings_user.h"

namespace velmora {

std::filesystem::path XdgConfigHome(const std::string& xdgConfigHome, const std::string& home) {
  const std::filesystem::path configured(xdgConfigHome);
  if (configured.is_absolute()) return configured.lexically_normal();
  const std::filesystem::path homeFolder(home);
  if (homeFolder.is_absolute()) return (homeFolder / ".config").lexically_normal();
  // Both relative or empty gives an empty path.
  return {};
}

}  // namespace velmora

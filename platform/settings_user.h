#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/whole_file_write.h"

namespace velmora {

// The user whose settings the program keeps: the one who runs it, or, on
// Linux, when it runs as root on someone's behalf (started through pkexec,
// which leaves PKEXEC_UID, or sudo, which leaves SUDO_UID), that person,
// whose files must stay theirs.
class SettingsUser {
 public:
  // The user of this process as described above. When the invoking user
  // cannot be looked up, root stands for itself.
  static SettingsUser OfThisProcess();
  // The user with this id as seen from root acting on their behalf; empty when
  // the system knows no such user (always on Windows, which has no such thing).
  static std::optional<SettingsUser> ActedForBy(unsigned uid);

  // Their home folder; empty when unknown.
  const std::string& Home() const { return home_; }
  // The folder that holds the user's settings of every program: on Linux
  // $XDG_CONFIG_HOME or ~/.config, on Windows %APPDATA%. Empty when unknown.
  std::filesystem::path SettingsHome() const;
  // Set when the program runs as root for this user: what it makes for them
  // is handed to them.
  const std::optional<FileOwner>& HandTo() const { return handTo_; }
  // Whether this user may make files in `folder` (for root acting for
  // someone: what the folder's permissions allow that person).
  bool MayWriteIn(const std::filesystem::path& folder) const;

 private:
  std::string home_;
  std::optional<FileOwner> handTo_;
  std::vector<unsigned> groups_;  // with HandTo: the groups the user is in
};

// The configuration folder by the XDG rules: `xdgConfigHome` when it is an
// absolute path, else ".config" in `home` when that is one, else empty.
std::filesystem::path XdgConfigHome(const std::string& xdgConfigHome, const std::string& home);

}  // namespace velmora

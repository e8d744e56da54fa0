#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/whole_file_write.h"

namespace velmora {

// The user whose settings the program keeps: the one who runs it, or, when it
// runs as root on someone's behalf (started through pkexec, which leaves
// PKEXEC_UID, or sudo, which leaves SUDO_UID), that person, whose files must
// stay theirs.
class SettingsUser {
 public:
  // The user of this process as described above. When the invoking user
  // cannot be looked up, root stands for itself.
  static SettingsUser OfThisProcess();
  // The user with this id as seen from root acting on their behalf; empty when
  // the system knows no such user.
  static std::optional<SettingsUser> ActedForBy(unsigned uid);

  // Their home folder; empty when unknown.
  const std::string& Home() const { return home_; }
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

}  // namespace velmora

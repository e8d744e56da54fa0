/*
 * Works out whose settings folder to use and whether that user could write in a folder. When root
 * was started through pkexec or sudo, the invoking user's home, ids and groups come from the
 * password database, and MayWriteIn checks folder modes as the system would for that user.
 * Otherwise the process's own home is used and access() decides.
 */
#include "platform/settings_user.h"

#include <charconv>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>

namespace velmora {

namespace {

constexpr std::size_t kLookupBufferBytes = 16 * 1024;
constexpr int kMaxGroups = 1024;

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The whole text must be a decimal number: "" and "12a" give nothing.
std::optional<unsigned> UserIdIn(const std::string& text) {
  unsigned uid = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), uid);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return uid;
}

// The user who started root through pkexec or sudo, if any.
std::optional<unsigned> InvokingUserId() {
  if (::geteuid() != 0) return std::nullopt;
  // PKEXEC_UID is tried before SUDO_UID; a value of 0 names root itself and is passed over.
  for (const char* variable : {"PKEXEC_UID", "SUDO_UID"}) {
    const auto uid = UserIdIn(EnvironmentValue(variable));
    if (uid && *uid != 0) return uid;
  }
  return std::nullopt;
}

std::string HomeOfProcessUser() {
  // HOME wins over the password entry; when both fail, the home is empty.
  std::string home = EnvironmentValue("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(kLookupBufferBytes);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    home = found->pw_dir;
  }
  return home;
}

bool OnReadOnlyFileSystem(const std::filesystem::path& folder) {
  struct statvfs info {};
  return ::statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

}  // namespace

std::filesystem::path SettingsUser::SettingsHome() const {
  return XdgConfigHome(EnvironmentValue("XDG_CONFIG_HOME"), home_);
}

SettingsUser SettingsUser::OfThisProcess() {
  if (const auto uid = InvokingUserId()) {
    // An invoking user who has no password entry falls back to the process's own user.
    if (auto user = ActedForBy(*uid)) return *user;
  }
  SettingsUser user;
  user.home_ = HomeOfProcessUser();
  return user;
}

std::optional<SettingsUser> SettingsUser::ActedForBy(unsigned uid) {
  std::vector<char> buffer(kLookupBufferBytes);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    return std::nullopt;
  }
  SettingsUser user;
  user.home_ = found->pw_dir ? found->pw_dir : "";
  user.handTo_ = FileOwner{found->pw_uid, found->pw_gid};
  std::vector<gid_t> groups(kMaxGroups);
  int count = kMaxGroups;
  // With more than 1024 groups, getgrouplist fails and only the primary group is kept.
  if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) count = 0;
  user.groups_.assign(groups.begin(), groups.begin() + std::max(count, 0));
  user.groups_.push_back(found->pw_gid);
  return user;
}

bool SettingsUser::MayWriteIn(const std::filesystem::path& folder) const {
  if (!handTo_) return ::access(folder.c_str(), W_OK | X_OK) == 0;
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || OnReadOnlyFileSystem(folder)) return false;
  // Only the first class that matches counts, as the kernel does it: a folder with mode 0707 owned
  // by the user gives false, even though others may write to it.
  const mode_t writeAndEnter = [&]() -> mode_t {
    if (info.st_uid == handTo_->uid) return S_IWUSR | S_IXUSR;
    if (std::find(groups_.begin(), groups_.end(), info.st_gid) != groups_.end()) return S_IWGRP | S_IXGRP;
    return S_IWOTH | S_IXOTH;
  }();
  return (info.st_mode & writeAndEnter) == writeAndEnter;
}

}  // namespace velmora

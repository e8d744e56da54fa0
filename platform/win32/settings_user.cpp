/*
 * Answers, on Windows, where the current user's home and settings folders are, using the shell's
 * known folders. It tells whether a folder can be written by creating a trial file there. Acting
 * for another user is not supported: ActedForBy always gives nothing.
 */
#include "platform/settings_user.h"

#include "platform/win32/long_path.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shlobj.h>

namespace velmora {

namespace {

std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* folder = nullptr;
  std::filesystem::path path;
  // The shell allocates the returned string, and the next line frees it whether or not the call
  // succeeded.
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder)) && folder != nullptr) path = folder;
  ::CoTaskMemFree(folder);
  return path;
}

}  // namespace

SettingsUser SettingsUser::OfThisProcess() {
  SettingsUser user;
  user.home_ = Utf8FromWide(KnownFolder(FOLDERID_Profile).wstring());
  return user;
}

std::optional<SettingsUser> SettingsUser::ActedForBy(unsigned) { return std::nullopt; }

std::filesystem::path SettingsUser::SettingsHome() const { return KnownFolder(FOLDERID_RoamingAppData); }

// Asked by trying: the folder's rights, User Account Control and read-only
// media all have their say, and only a real file shows what they allow.
bool SettingsUser::MayWriteIn(const std::filesystem::path& folder) const {
  const std::wstring longFolder = LongFullPath(folder);
  if (longFolder.empty()) return false;
  // The process id in the name stops two running copies from sharing a probe. CREATE_NEW fails
  // rather than touch a file that already exists, and delete-on-close removes the probe when the
  // handle closes.
  const std::wstring probe = longFolder + (longFolder.ends_with(L'\\') ? L"" : L"\\") + L"Velmora-write-test-" +
                             std::to_wstring(::GetCurrentProcessId()) + L".tmp";
  const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

}  // namespace velmora

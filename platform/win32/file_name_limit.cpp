#include "platform/file_name_limit.h"

#include <string_view>

#include "platform/win32/long_path.h"

#include <windows.h>

namespace velmora {

namespace {

constexpr std::size_t kLongestName = 255;
// A name of 135 UTF-16 units and 263 bytes of UTF-8: taken where names are
// counted in UTF-16 units, refused where they are counted in bytes.
constexpr std::size_t kProbeAccents = 120;

// Room for the path that the file system gives back.
constexpr DWORD kNameInfoSize = 4096;

// Whether the open `file` is stored under a name that ends in `name`: a
// file system may cut a name that is too long rather than refuse it (Wine
// on a Linux disk does).
bool StoredAs(HANDLE file, const std::wstring& name) {
  alignas(FILE_NAME_INFO) unsigned char reply[kNameInfoSize];
  if (!::GetFileInformationByHandleEx(file, FileNameInfo, reply, sizeof reply)) return false;
  const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(reply);
  const std::wstring_view stored(info->FileName, info->FileNameLength / sizeof(wchar_t));
  return stored.ends_with(name);
}

// Whether a file named `name` can be made in `folder` under that very name;
// it goes again at once.
bool TakesName(const std::wstring& folder, const std::wstring& name) {
  const std::wstring path = folder + (folder.ends_with(L'\\') ? L"" : L"\\") + name;
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool taken = StoredAs(file, name);
  ::CloseHandle(file);
  return taken;
}

}  // namespace

FileNameLimit FileNameLimitIn(const std::filesystem::path& folder) {
  const FileNameLimit units{FileNameLimit::Unit::kUtf16Units, kLongestName};
  const std::wstring longFolder = LongFullPath(folder);
  if (longFolder.empty()) return units;
  const std::wstring probe = L".velmora-name-probe-" + std::to_wstring(::GetCurrentProcessId()) + L"-";
  if (TakesName(longFolder, probe + std::wstring(kProbeAccents, L'\u00e9'))) return units;
  // Refused for its length only when a short name is taken: a folder that
  // takes no file at all says nothing of its names.
  if (TakesName(longFolder, probe)) return {FileNameLimit::Unit::kUtf8Bytes, kLongestName};
  return units;
}

}  // namespace velmora

#include "platform/whole_file_write.h"

#include <algorithm>

#include "platform/win32/long_path.h"

#include <windows.h>

namespace velmora {

namespace {

// One WriteFile call writes at most this much.
constexpr DWORD kMaxWriteLength = 1U << 20;

bool MakeMissingFolders(const std::vector<std::filesystem::path>& folders) {
  for (const std::filesystem::path& folder : folders) {
    const std::wstring longPath = LongFullPath(folder);
    if (longPath.empty()) return false;
    if (!::CreateDirectoryW(longPath.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return true;
}

bool WriteAll(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    const DWORD length = static_cast<DWORD>(std::min<std::size_t>(text.size(), kMaxWriteLength));
    DWORD written = 0;
    if (!::WriteFile(file, text.data(), length, &written, nullptr) || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace

// Windows programs run as the user they write for: there is no one to hand
// the file to, and `owner` is never given.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view text,
                    const std::vector<std::filesystem::path>& folders, const std::optional<FileOwner>&) {
  if (!MakeMissingFolders(folders)) return false;
  const std::wstring longPath = LongFullPath(path);
  if (longPath.empty()) return false;
  const HANDLE file =
      ::CreateFileW(longPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool done = WriteAll(file, text);
  if (!::CloseHandle(file)) done = false;
  return done;
}

}  // namespace velmora

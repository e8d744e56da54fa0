/*
 * Reads a whole file into a string through its long path, refusing folders and files above a size
 * the caller gives. On failure it fills `error` with a message that names the full path as the
 * user knows it, followed by the system's text for the error. FileHandle closes the handle on
 * every return path.
 */
#include "platform/text_file.h"

#include <algorithm>

#include "platform/win32/long_path.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace velmora {

namespace {

// One ReadFile call reads at most this much.
constexpr DWORD kMaxReadLength = 1U << 20;

// The path as the user knows it: full, without the long-path prefix.
std::string ShownPath(const std::filesystem::path& path) {
  const std::wstring given = path.wstring();
  // Calls GetFullPathNameW twice, the first time to get the buffer length with its zero. Any
  // failure falls back to the path as it was given.
  const DWORD needed = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return Utf8FromWide(given);
  std::wstring full(needed, L'\0');
  const DWORD written = ::GetFullPathNameW(given.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return Utf8FromWide(given);
  full.resize(written);
  return Utf8FromWide(full);
}

std::string OpenError(const std::filesystem::path& path, DWORD systemError) {
  return "Cannot open file \"" + ShownPath(path) + "\". " + SystemErrorText(systemError);
}

// Owns one handle and closes it when destroyed. Copying is deleted so that the handle is never
// closed twice.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string& error, std::size_t maxBytes) {
  const std::wstring longPath = LongFullPath(path);
  const DWORD attributes = ::GetFileAttributesW(longPath.c_str());
  // Checked first so that a folder gets a directory message instead of the access-denied error
  // that CreateFileW gives for a folder.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = OpenError(path, ERROR_DIRECTORY);
    return std::nullopt;
  }
  const FileHandle file(::CreateFileW(longPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    error = OpenError(path, ::GetLastError());
    return std::nullopt;
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) {
    error = OpenError(path, ::GetLastError());
    return std::nullopt;
  }
  // The limit is checked before the buffer is allocated, so an oversized file costs no memory.
  if (size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
    error = OpenError(path, ERROR_FILE_TOO_LARGE);
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, kMaxReadLength));
    DWORD got = 0;
    if (!::ReadFile(file.get(), text.data() + done, wanted, &got, nullptr)) {
      error = OpenError(path, ::GetLastError());
      return std::nullopt;
    }
    // A zero-byte read means the file ended before its reported size, for example because it
    // shrank. The resize below then keeps only the bytes that were read.
    if (got == 0) break;
    done += got;
  }
  text.resize(done);
  return text;
}

}  // namespace velmora

/*
 * Finds the running program's own file path by calling GetModuleFileNameW with a buffer that
 * starts at MAX_PATH and doubles until the name fits or the buffer reaches kMaxPathUnits.
 */
#include "platform/program_file.h"

#include <string>

#include <windows.h>

namespace velmora {

namespace {

// Longer than any path Windows gives a program.
constexpr DWORD kMaxPathUnits = 32768;

}  // namespace

std::filesystem::path ProgramFilePath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A full buffer means the name was cut short, so only a shorter answer is complete.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= kMaxPathUnits) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace velmora

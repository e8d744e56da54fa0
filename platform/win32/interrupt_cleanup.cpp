#include "platform/interrupt_cleanup.h"

#include <mutex>

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace velmora {

namespace {

// The handler runs on a thread of its own, so a lock keeps it from reading
// a path half written.
std::mutex lock;
std::wstring armedPath;
std::string lastWords;

BOOL WINAPI RemoveArmedFile(DWORD) {
  {
    const std::lock_guard guard(lock);
    // The file is open, but shared for deleting: it goes when the program ends.
    if (!armedPath.empty()) ::DeleteFileW(armedPath.c_str());
    armedPath.clear();
    if (!lastWords.empty()) {
      DWORD written = 0;
      ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), lastWords.data(), static_cast<DWORD>(lastWords.size()), &written,
                  nullptr);
      lastWords.clear();
    }
  }
  // Not handled: the next handler, the system's, ends the program.
  return FALSE;
}

}  // namespace

InterruptCleanup::InterruptCleanup() { ::SetConsoleCtrlHandler(RemoveArmedFile, TRUE); }

InterruptCleanup::~InterruptCleanup() {
  Disarm();
  SetLastWords("");
  ::SetConsoleCtrlHandler(RemoveArmedFile, FALSE);
}

void InterruptCleanup::Arm(const FolderHandle& folder, const std::string& name) {
  std::wstring path = folder.Path().wstring();
  if (!path.ends_with(L'\\')) path += L'\\';
  path += WideFromUtf8(name);
  const std::lock_guard guard(lock);
  armedPath = std::move(path);
}

void InterruptCleanup::Disarm() {
  const std::lock_guard guard(lock);
  armedPath.clear();
}

void InterruptCleanup::SetLastWords(const std::string& text) {
  const std::lock_guard guard(lock);
  lastWords = text.size() < 512 ? text : std::string();
}

}  // namespace velmora

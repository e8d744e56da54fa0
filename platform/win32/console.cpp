#include "platform/console.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <io.h>

#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shellapi.h>

namespace velmora {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return argc < 1 ? std::vector<std::string>{} : std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

namespace {

// The code page to put back; 0 when there is none. A console handler runs
// on a thread of its own.
std::atomic<UINT> previousCodePage{0};

void PutBackCodePage() {
  if (const UINT codePage = previousCodePage.exchange(0); codePage != 0) ::SetConsoleOutputCP(codePage);
}

BOOL WINAPI PutBackOnInterrupt(DWORD) {
  PutBackCodePage();
  // Not handled: the next handler, in the end the system's, goes on.
  return FALSE;
}

}  // namespace

Utf8Console::Utf8Console() {
  const UINT codePage = ::GetConsoleOutputCP();
  // No console (0), or UTF-8 already: nothing to change or put back.
  if (codePage == 0 || codePage == CP_UTF8 || !::SetConsoleOutputCP(CP_UTF8)) return;
  previousCodePage = codePage;
  ::SetConsoleCtrlHandler(PutBackOnInterrupt, TRUE);
}

Utf8Console::~Utf8Console() {
  ::SetConsoleCtrlHandler(PutBackOnInterrupt, FALSE);
  PutBackCodePage();
}

bool ErrorStreamIsTerminal() {
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error == INVALID_HANDLE_VALUE || !::GetConsoleMode(error, &mode)) return false;
  return ::SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool OutputStreamIsTerminal() { return ::_isatty(::_fileno(stdout)) != 0; }

void MakeOutputBinary() { ::_setmode(::_fileno(stdout), _O_BINARY); }

// A pipe whose reader has gone fails a write with EINVAL (ERROR_NO_DATA).
bool OutputReaderGone() { return errno == EPIPE || errno == EINVAL; }

void IgnoreClosedPipes() {}

}  // namespace velmora

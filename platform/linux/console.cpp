/*
 * Linux console helpers: arguments are already UTF-8, so the console class and binary output need
 * nothing.
 */
#include "platform/console.h"

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace velmora {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // An argc below 1 would otherwise make the range start after its end.
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

bool ErrorStreamIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool OutputStreamIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void MakeOutputBinary() {}

// Reads errno, so it holds only right after the failing write.
bool OutputReaderGone() { return errno == EPIPE; }

// A write to a closed pipe then fails with EPIPE instead of ending the program.
void IgnoreClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace velmora

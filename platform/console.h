#pragma once
#include <string>
#include <vector>

namespace velmora {

// The program's arguments after its name, as UTF-8. On Windows they are
// taken from the wide command line, so that no character is lost to the
// 8-bit code page; `argc` and `argv` serve on Linux.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// While one lives, the console shows the UTF-8 that the program writes
// (Windows; a Linux terminal already does). The console is the command
// prompt's too: its code page comes back when this goes, and when Ctrl-C,
// Ctrl-Break or closing the console ends the program.
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;
};

// Whether standard error goes to a terminal that takes the escape sequences
// of a redrawn status line ("\r", "ESC[K").
bool ErrorStreamIsTerminal();

// Whether standard output goes to a terminal (a console on Windows).
bool OutputStreamIsTerminal();
// Standard output carries bytes as they are: no line ends are changed
// (Windows; Linux never changes them).
void MakeOutputBinary();
// Whether the last failed write to standard output failed because its
// reader has gone (a pipe into `head` that has read enough).
bool OutputReaderGone();
// Writing to a pipe whose reader has gone fails with an error the program
// sees, rather than end the program (Linux's SIGPIPE).
void IgnoreClosedPipes();

}  // namespace velmora

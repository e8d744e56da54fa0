#pragma once
#include <string>
#include <vector>

namespace velmora {

// The program's arguments after its name, as UTF-8. On Windows they are
// taken from the wide command line, so that no character is lost to the
// 8-bit code page; `argc` and `argv` serve on Linux.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes the console show the UTF-8 that the program writes (Windows); on
// Linux the terminal already does.
void UseUtf8Console();

// Whether standard error goes to a terminal that takes the escape sequences
// of a redrawn status line ("\r", "ESC[K").
bool ErrorStreamIsTerminal();

}  // namespace velmora

// velmora.exe: the window on Windows, plain Win32 over the window's core.
#include "app/win32/window_program.h"

int main(int argc, char* argv[]) { return velmora::win32::RunWindowProgram(argc, argv, {}); }

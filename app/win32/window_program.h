#pragma once
#include <functional>

#include "app/win32/main_window.h"

namespace velmora::win32 {

// The window program: answers --help and --version without a window, else
// makes the main window with the disk images named on the command line and
// runs it until it closes; the result is the exit status. `attach` (may be
// empty) is handed the window once it exists, before it shows: the test
// build hangs its self-test there.
int RunWindowProgram(int argc, char** argv, const std::function<void(TFormMainF&)>& attach);

}  // namespace velmora::win32

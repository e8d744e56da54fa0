#pragma once
#include <string>

#include <windows.h>

namespace velmora::win32 {

// A window's or control's text (WM_GETTEXT): a caption, a label, the chosen
// item of a drop-down list.
std::wstring WindowText(HWND window);

}  // namespace velmora::win32

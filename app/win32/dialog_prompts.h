#pragma once
#include <optional>
#include <string>

#include <windows.h>

namespace velmora::win32 {

// The system's dialogs through which the window asks or tells the user
// something; texts are UTF-8.
struct DialogPrompts {
  // The application's standard error box: the error's text and an OK button.
  static void ShowError(HWND owner, const std::string& text);
  // A simple message box with an OK button.
  static void ShowMessage(HWND owner, const std::string& text);
  // A question answered Yes or No; No is the default.
  static bool Confirm(HWND owner, const std::string& question);
  // Yes (true), No (false, the default) or Cancel (nothing).
  static std::optional<bool> ConfirmOrCancel(HWND owner, const std::string& question);
  // The folder chooser, opened at `start` when that is given; nothing when
  // the user cancels.
  static std::optional<std::string> ChooseFolder(HWND owner, const std::string& title, const std::string& start);
  // The chooser of a disk image file; nothing when the user cancels.
  static std::optional<std::string> ChooseDiskImage(HWND owner);
};

}  // namespace velmora::win32

#pragma once
#include <string>

#include <windows.h>

namespace velmora::win32 {

// The guide viewer " Velmora HELP": one window that shows one guide document
// at a time, read-only, on a RichEdit control, which reads the RTF itself.
// The main window fills it and brings it up; closing it only hides it.
class TFormHelpF {
 public:
  static constexpr int kClientWidth = 568;
  static constexpr int kClientHeight = 302;
  static constexpr int kMargin = 10;

  // Registers the window class once; the RichEdit library must be loaded.
  static void RegisterClass(HINSTANCE instance);

  TFormHelpF(HWND mainWindow, HINSTANCE instance);
  ~TFormHelpF();
  TFormHelpF(const TFormHelpF&) = delete;
  TFormHelpF& operator=(const TFormHelpF&) = delete;

  HWND Window() const { return window_; }
  HWND RichEditHelp() const { return richEditHelp_; }

  // Shows the RTF document `rtf` in place of what the viewer showed.
  void LoadDocument(const std::string& rtf);
  // Shows the viewer, not modal, centred over the main window the first
  // time, and brings it to the front.
  void ShowOverMainWindow();
  // The plain text the viewer shows.
  std::wstring Text() const;
  // Escape closes the viewer; true when `message` was that key.
  bool HandleKey(const MSG& message);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void LayOut();

  HWND mainWindow_;
  HWND window_ = nullptr;
  HWND richEditHelp_ = nullptr;
  bool placed_ = false;
};

}  // namespace velmora::win32

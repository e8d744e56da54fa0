#pragma once
#include <string>

#include <windows.h>

namespace velmora::win32 {

// An activity bar with a caption centred over it (JvSpecialProgress1): it
// fills the part from its minimum to its position in blocks that run from
// the start colour to the end colour.
class SpecialProgressBar {
 public:
  static constexpr int kMinimum = 0;
  static constexpr int kMaximum = 1000;

  // Registers the window class once; call before Create.
  static void RegisterClass(HINSTANCE instance);
  static HWND Create(HWND parent, int id, HINSTANCE instance);

  // The bar of a window that Create made.
  static SpecialProgressBar& Of(HWND bar);

  int Position() const { return position_; }
  const std::wstring& Caption() const { return caption_; }
  // Both redraw the bar only when something changed.
  void SetPosition(int position);
  void SetCaption(const std::wstring& caption);
  void SetFont(HFONT font) { font_ = font; }

 private:
  explicit SpecialProgressBar(HWND window) : window_(window) {}
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc, const RECT& area) const;

  HWND window_;
  HFONT font_ = nullptr;
  int position_ = kMinimum;
  std::wstring caption_;
};

}  // namespace velmora::win32

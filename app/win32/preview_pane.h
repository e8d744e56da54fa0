#pragma once
#include <cstddef>
#include <vector>

#include "app/core/preview/row_preview.h"

#include <windows.h>

namespace velmora::win32 {

// The preview right of the result list on Win32: "Show as hex", which part
// of the chosen row's file it shows, the picture (decoded by the system's
// imaging component and scaled to fit) or the text or hex lines, and what
// the row's recoverability means for them.
class PreviewPane {
 public:
  PreviewPane(HWND form, HINSTANCE instance);
  ~PreviewPane();
  PreviewPane(const PreviewPane&) = delete;
  PreviewPane& operator=(const PreviewPane&) = delete;

  // Places the pane in the rectangle given, in the form's pixels.
  void LayOut(const RECT& place, HFONT font, int dpi);
  void Show(const RowPreview& preview);
  bool HexTicked() const;
  bool ShowsPicture() const { return bitmap_ != nullptr; }

 private:
  // The picture decoded anew for the room it has; false when it cannot be.
  bool FitPicture();
  void ShowText(const std::string& text, bool fixedPitch);

  HWND hex_ = nullptr;
  HWND part_ = nullptr;
  HWND picture_ = nullptr;
  HWND text_ = nullptr;
  HWND note_ = nullptr;
  HFONT fixedFont_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<std::byte> pictureBytes_;  // the picture shown, kept to scale it anew
  HBITMAP bitmap_ = nullptr;
};

}  // namespace velmora::win32

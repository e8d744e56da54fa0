/*
 * Shows one result row's preview as a column of controls: a Hex check box, a label for the part
 * shown, a middle area where a picture or a read-only text box takes turns, and a note at the
 * bottom. Show picks picture or text from the preview's kind. A picture's bytes are kept so that
 * LayOut can decode it again for a new room. The pane deletes the decoded bitmap and the
 * fixed-pitch font it creates.
 */
#include "app/win32/preview_pane.h"

#include <algorithm>

#include "app/core/layout/main_window_plan.h"
#include "app/win32/font_choice.h"
#include "app/win32/picture_decoder.h"
#include "platform/win32/wide_text.h"

namespace velmora::win32 {

namespace {

using Plan = MainWindowPlan;

HWND Make(HWND form, HINSTANCE instance, const wchar_t* windowClass, const std::wstring& caption, DWORD style, int id) {
  return ::CreateWindowExW(0, windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, form,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

// The edit control breaks lines at CR LF only.
std::wstring WithCrLf(const std::string& text) {
  std::wstring wide = WideFromUtf8(text);
  std::wstring result;
  result.reserve(wide.size() + wide.size() / 16);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // A CR goes before each LF that has none, so "a\nb\r\nc" becomes "a\r\nb\r\nc" and existing CR
    // LF pairs are not doubled.
    if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r')) result += L'\r';
    result += wide[i];
  }
  return result;
}

}  // namespace

// The picture control starts hidden; the text box is what shows until a picture decodes.
PreviewPane::PreviewPane(HWND form, HINSTANCE instance) {
  hex_ = Make(form, instance, L"BUTTON", WideFromUtf8(Plan::kPreviewHexCaption), WS_TABSTOP | BS_AUTOCHECKBOX,
              kCheckBoxPreviewHex);
  part_ = Make(form, instance, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kPreviewPart);
  picture_ = Make(form, instance, L"STATIC", L"", SS_BITMAP | SS_CENTERIMAGE, kPreviewPicture);
  text_ = Make(form, instance, L"EDIT", L"",
               WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
               kPreviewText);
  note_ = Make(form, instance, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kPreviewNote);
  ::ShowWindow(picture_, SW_HIDE);
}

PreviewPane::~PreviewPane() {
  if (bitmap_ != nullptr) ::DeleteObject(bitmap_);
  if (fixedFont_ != nullptr) ::DeleteObject(fixedFont_);
}

bool PreviewPane::HexTicked() const { return ::SendMessageW(hex_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Stacks the controls from the top of `place`. The picture and the text box share one middle
// rectangle, the room the note and gaps leave, clamped to zero. The fixed-pitch font is rebuilt
// for the new DPI, one unit taller than the normal font.
void PreviewPane::LayOut(const RECT& place, HFONT font, int dpi) {
  font_ = font;
  if (fixedFont_ != nullptr) ::DeleteObject(fixedFont_);
  fixedFont_ = ::CreateFontW(-Scaled(Plan::kFontHeight + 1, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                             FIXED_PITCH | FF_MODERN, L"Consolas");
  const int width = place.right - place.left;
  const int box = Scaled(Plan::kCheckAllHeight, dpi);
  const int partHeight = Scaled(30, dpi);
  const int noteHeight = Scaled(44, dpi);
  const int gap = Scaled(2, dpi);
  int top = place.top;
  ::SetWindowPos(hex_, nullptr, place.left, top, width, box, SWP_NOZORDER | SWP_NOACTIVATE);
  top += box + gap;
  ::SetWindowPos(part_, nullptr, place.left, top, width, partHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  top += partHeight + gap;
  const int middle = std::max(0, static_cast<int>(place.bottom) - noteHeight - gap - top);
  ::SetWindowPos(picture_, nullptr, place.left, top, width, middle, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(text_, nullptr, place.left, top, width, middle, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(note_, nullptr, place.left, top + middle + gap, width, noteHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  // The text box is left out: ShowText gives it the plain or the fixed-pitch font by the preview's
  // kind.
  for (HWND control : {hex_, part_, note_}) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // A picture on show is decoded again at the new room's size.
  if (bitmap_ != nullptr) FitPicture();
}

void PreviewPane::Show(const RowPreview& preview) {
  ::SetWindowTextW(part_, WideFromUtf8(preview.part).c_str());
  ::SetWindowTextW(note_, WideFromUtf8(preview.note).c_str());
  // Cleared first, so a later LayOut refits nothing unless this preview is a picture that decoded.
  pictureBytes_.clear();
  if (preview.kind == PreviewKind::kPicture) {
    pictureBytes_ = preview.picture;
    if (FitPicture()) {
      ::ShowWindow(text_, SW_HIDE);
      ::ShowWindow(picture_, SW_SHOWNA);
      return;
    }
    // An undecodable picture falls through to the text, shown fixed-pitch, with the part label
    // replaced by kPreviewUndecodable.
    pictureBytes_.clear();
    ::SetWindowTextW(part_, WideFromUtf8(Plan::kPreviewUndecodable).c_str());
  }
  ShowText(preview.text, preview.kind == PreviewKind::kHex || preview.kind == PreviewKind::kPicture);
}

bool PreviewPane::FitPicture() {
  RECT room;
  ::GetClientRect(picture_, &room);
  // Decodes to fit the picture control's current client size.
  const HBITMAP decoded = DecodePicture(pictureBytes_, room.right, room.bottom);
  if (decoded == nullptr) return false;
  const auto old = reinterpret_cast<HBITMAP>(
      ::SendMessageW(picture_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(decoded)));
  // STM_SETIMAGE hands back the bitmap set before; that one and the pane's previous bitmap_ are
  // freed, each only once even when they are the same handle.
  if (old != nullptr && old != decoded) ::DeleteObject(old);
  if (bitmap_ != nullptr && bitmap_ != old) ::DeleteObject(bitmap_);
  bitmap_ = decoded;
  return true;
}

void PreviewPane::ShowText(const std::string& text, bool fixedPitch) {
  // Taking the image out of the control returns it for freeing, so no decoded bitmap stays alive
  // while text is shown.
  const auto old = reinterpret_cast<HBITMAP>(::SendMessageW(picture_, STM_SETIMAGE, IMAGE_BITMAP, 0));
  if (old != nullptr) ::DeleteObject(old);
  if (bitmap_ != nullptr && bitmap_ != old) ::DeleteObject(bitmap_);
  bitmap_ = nullptr;
  ::ShowWindow(picture_, SW_HIDE);
  ::SendMessageW(text_, WM_SETFONT, reinterpret_cast<WPARAM>(fixedPitch ? fixedFont_ : font_), FALSE);
  ::SetWindowTextW(text_, WithCrLf(text).c_str());
  ::ShowWindow(text_, SW_SHOWNA);
}

}  // namespace velmora::win32

/*
 * Finds the first installed family of each preference list by enumerating fonts on the screen's
 * device context. Every HFONT made is kept in a static map keyed by family pointer, scaled height
 * and weight, so each combination is created only once. TahomaFontToFit shrinks a caption's font
 * one pixel at a time until its measured width fits.
 */
#include "app/win32/font_choice.h"

#include <initializer_list>
#include <map>
#include <tuple>

namespace velmora::win32 {

namespace {

constexpr int kSmallestPixelHeight = 8;

// Any match sets the flag; returning 0 stops the enumeration after the first family found.
int CALLBACK FoundFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool IsInstalled(const wchar_t* family) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  ::lstrcpynW(wanted.lfFaceName, family, LF_FACESIZE);
  bool found = false;
  const HDC screen = ::GetDC(nullptr);
  ::EnumFontFamiliesExW(screen, &wanted, FoundFamily, reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  return found;
}

const wchar_t* FirstInstalled(std::initializer_list<const wchar_t*> families) {
  for (const wchar_t* family : families) {
    if (IsInstalled(family)) return family;
  }
  return *families.begin();  // the font mapper finds the closest
}

HFONT FontOf(const wchar_t* family, int pixelHeight, int dpi, bool bold) {
  // Keyed by the family pointer, not its text: every pointer passed here comes from the static
  // lists in this file.
  static std::map<std::tuple<const wchar_t*, int, bool>, HFONT> fonts;
  // For example, 11 pixels at 144 dpi: MulDiv(11, 144, 96) rounds 16.5 to 17, so lfHeight is -17.
  const int height = Scaled(pixelHeight, dpi);
  const auto key = std::make_tuple(family, height, bold);
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  LOGFONTW font{};
  font.lfHeight = -height;  // the character height, without the leading
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  ::lstrcpynW(font.lfFaceName, family, LF_FACESIZE);
  return fonts.emplace(key, ::CreateFontIndirectW(&font)).first->second;
}

const wchar_t* TahomaFamily() {
  static const wchar_t* family = FirstInstalled({L"Tahoma", L"Segoe UI", L"Arial"});
  return family;
}

int TextWidth(HFONT font, const std::wstring& text) {
  const HDC screen = ::GetDC(nullptr);
  const HGDIOBJ before = ::SelectObject(screen, font);
  SIZE size{};
  ::GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(screen, before);
  ::ReleaseDC(nullptr, screen);
  return size.cx;
}

}  // namespace

HFONT TahomaFont(int pixelHeight, int dpi, bool bold) { return FontOf(TahomaFamily(), pixelHeight, dpi, bold); }

HFONT SegoeUiFont(int pixelHeight, int dpi) {
  static const wchar_t* family = FirstInstalled({L"Segoe UI", L"Tahoma", L"Arial"});
  return FontOf(family, pixelHeight, dpi, false);
}

HFONT TahomaFontToFit(int pixelHeight, int dpi, const std::wstring& text, int width) {
  int height = pixelHeight;
  while (height > kSmallestPixelHeight && TextWidth(TahomaFont(height, dpi), text) > width) --height;
  return TahomaFont(height, dpi);
}

int DpiOf(HWND window) {
  // GetDpiForWindow gives 0 for an invalid window; that case and a null window both fall back to
  // 96.
  const UINT dpi = window != nullptr ? ::GetDpiForWindow(window) : 0;
  return dpi != 0 ? static_cast<int>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

int Scaled(int value, int dpi) { return ::MulDiv(value, dpi, USER_DEFAULT_SCREEN_DPI); }

}  // namespace velmora::win32

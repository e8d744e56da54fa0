#pragma once
#include <cstdint>

namespace velmora {

// The colours of "Lavender Classico", the program's own look, which both
// window layers draw with.
struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

struct LavenderPalette {
  static constexpr Rgb kWindow{0xE9, 0xE7, 0xF3};       // the window and its bands
  static constexpr Rgb kText{0x2E, 0x2A, 0x4A};
  static constexpr Rgb kStrongText{0x00, 0x00, 0x00};   // Label1
  static constexpr Rgb kInputText{0x1E, 0x1B, 0x33};
  static constexpr Rgb kDisabledText{0x9A, 0x97, 0xAC};
  static constexpr Rgb kToolBar{0xE7, 0xE7, 0xED};
  static constexpr Rgb kButtonTop{0xF4, 0xF3, 0xFA};    // a button's gradient, top to bottom
  static constexpr Rgb kButtonBottom{0xD9, 0xD6, 0xEA};
  static constexpr Rgb kButtonBorder{0xA9, 0xA3, 0xC9};
  static constexpr Rgb kToolButtonBorder{0xB4, 0xAE, 0xD3};
  static constexpr Rgb kButtonHotTop{0xF1, 0xEE, 0xFC};
  static constexpr Rgb kButtonHotBottom{0xCF, 0xC9, 0xE6};
  static constexpr Rgb kButtonHotBorder{0x8C, 0x84, 0xBC};
  static constexpr Rgb kButtonPressed{0xC9, 0xC3, 0xE0};
  static constexpr Rgb kButtonDisabled{0xE4, 0xE2, 0xEC};
  static constexpr Rgb kButtonDisabledBorder{0xC9, 0xC6, 0xDA};
  static constexpr Rgb kFocusBorder{0x6A, 0x5B, 0xC4};
  static constexpr Rgb kInput{0xFF, 0xFF, 0xFF};
  static constexpr Rgb kInputDisabled{0xEF, 0xEE, 0xF4};
  static constexpr Rgb kBar{0xB8, 0xB2, 0xD8};          // Shape1 to Shape3
  static constexpr Rgb kStatusLine{0xE7, 0xE7, 0xED};   // PanelAllFile
  static constexpr Rgb kStatusLineText{0x3A, 0x35, 0x60};
  static constexpr Rgb kList{0xFF, 0xFF, 0xFF};
  static constexpr Rgb kListDisabled{0xF3, 0xF2, 0xF8};
  static constexpr Rgb kSelection{0xC9, 0xC3, 0xE9};
  static constexpr Rgb kHeaderTop{0xE7, 0xE7, 0xED};
  static constexpr Rgb kHeaderBottom{0xD3, 0xD3, 0xDD};
  static constexpr Rgb kHeaderLine{0xC9, 0xC9, 0xD6};
  static constexpr Rgb kStatusBar{0xDC, 0xD9, 0xEC};
  static constexpr Rgb kGuideBorder{0xC9, 0xC6, 0xDA};
  // The progress bar (JvSpecialProgress1): blocks from the start colour to
  // the end colour on its background.
  static constexpr Rgb kProgressStart{0xD3, 0xD3, 0xDD};
  static constexpr Rgb kProgressEnd{0xC9, 0xC9, 0xD6};
  static constexpr Rgb kProgressBackground{0xE7, 0xE7, 0xED};
};

}  // namespace velmora

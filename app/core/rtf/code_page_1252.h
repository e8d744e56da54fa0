#pragma once
#include <cstdint>

namespace velmora {

// The character of one byte of Windows-1252 text (the code page that RTF
// documents name with \ansicpg1252). The five bytes that code page leaves
// undefined keep their value, as Windows maps them.
char32_t FromWindows1252(std::uint8_t byte);

}  // namespace velmora

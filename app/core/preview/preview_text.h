#pragma once
// Reading a file's first bytes as text for the preview.
#include <optional>
#include <string>

#include "platform/byte_reader.h"

namespace velmora {

// The text that `bytes` hold, as UTF-8, when they read as text: UTF-8 (with
// or without its byte-order mark), UTF-16 with a byte-order mark, or else
// the local 8-bit code page (Windows-1252 on Linux, the ANSI code page on
// Windows). Nothing when they hold control characters other than tab, line
// and page breaks: a binary file. `cut` says the bytes are only the file's
// first part, so a character broken at their end is left out.
std::optional<std::string> PreviewTextOf(ByteSpan bytes, bool cut);

// The local 8-bit code page's text as UTF-8.
std::string LocalCodePageToUtf8(std::string_view text);

}  // namespace velmora

#include "platform/utf8_path.h"

namespace velmora {

std::filesystem::path PathFromUtf8(std::string_view text) {
  try {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
  } catch (const std::filesystem::filesystem_error&) {
    // Not UTF-8 at all: keep the bytes as they are.
    return std::filesystem::path(std::string(text));
  }
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace velmora

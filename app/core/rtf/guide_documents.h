#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The guide documents that the guide viewer shows.
struct GuideDocuments {
  static constexpr const char* kRestoreGuide = "help.rtf";
  static constexpr const char* kSearchGuide = "search.rtf";
  static constexpr const char* kAboutGuide = "about.rtf";

  // The RTF of `guide`: the copy carried inside the program when it has one
  // (on Windows, among its resources), else the file in the "docs" folder
  // in `base` (a folder ending with its separator: beside the program, or
  // the shared data folder once installed). On failure nothing, and `error`
  // holds the open error.
  static std::optional<std::string> Read(const std::string& base, std::string_view guide, std::string& error);
};

}  // namespace velmora

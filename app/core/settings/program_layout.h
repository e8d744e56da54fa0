#pragma once
#include <string>

namespace velmora {

// Where the program's own files lie. In the build tree and in a portable copy
// the guide documents are in "docs" beside the program; once installed they
// are in the shared data folder, "../share/velmora/docs" seen from the
// program's bin folder.
struct ProgramLayout {
  // Seen from the program's folder, the folder that holds "docs" once installed.
  static constexpr const char* kInstalledDataFolder = "../share/velmora/";
  static constexpr const char* kGuideFolderName = "docs";

  std::string programFolder;  // ends with '/'
  std::string guideBase;      // the folder that holds "docs", ends with '/'
  bool installed = false;     // the guides lie in the shared data folder

  // The guides beside the program win; without either folder the guides are
  // looked for beside the program, where their absence is then reported.
  static ProgramLayout Of(const std::string& programFolder);
};

}  // namespace velmora

#pragma once
#include <string>

namespace velmora {

// Where the program's own files lie. In the build tree and in a portable copy
// the guide documents are in "docs" beside the program; once installed they
// are in the shared data folder, "../share/velmora/docs" seen from the
// program's bin folder. On Windows the program carries its guides, and the
// installer leaves its uninstaller beside it: that tells an installed copy
// from a portable one, wherever the user had it installed.
struct ProgramLayout {
  // Seen from the program's folder, the folder that holds "docs" once installed.
  static constexpr const char* kInstalledDataFolder = "../share/velmora/";
  static constexpr const char* kGuideFolderName = "docs";
  // What the Windows installer puts beside the program, and only it.
  static constexpr const char* kUninstallerName = "uninstall.exe";

  std::string programFolder;  // ends with '/'
  std::string guideBase;      // the folder that holds "docs", ends with '/'
  // The guides lie in the shared data folder, or the installer's uninstaller
  // lies beside the program.
  bool installed = false;

  // The guides beside the program win; without either folder the guides are
  // looked for beside the program, where their absence is then reported.
  static ProgramLayout Of(const std::string& programFolder);
};

}  // namespace velmora

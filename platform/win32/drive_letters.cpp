/*
 * Builds the fixed list of drive names to examine, then filters it by the letters that are present
 * and by the type of each drive.
 */
#include "platform/win32/drive_letters.h"

#include <windows.h>

namespace velmora {

namespace {

std::vector<std::string> MakeTable() {
  std::vector<std::string> table = {"A:"};
  // The letters C through Y follow "A:", giving 24 names in all.
  for (char letter = 'C'; letter <= 'Y'; ++letter) table.push_back(std::string(1, letter) + ":");
  return table;
}

bool IsKeptType(unsigned type) { return type == DRIVE_REMOVABLE || type == DRIVE_FIXED || type == DRIVE_RAMDISK; }

}  // namespace

const std::vector<std::string>& DriveLetterTable() {
  // Built once, on the first call.
  static const std::vector<std::string> table = MakeTable();
  return table;
}

std::vector<std::string> KeptDriveNames(const std::set<char>& present, const std::function<unsigned(char)>& driveType) {
  std::vector<std::string> kept;
  for (const std::string& name : DriveLetterTable()) {
    const char letter = name[0];
    // `driveType` is asked only about present letters, because && stops at the first false test.
    if (present.contains(letter) && IsKeptType(driveType(letter))) kept.push_back(name);
  }
  return kept;
}

}  // namespace velmora

#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace velmora {

// The drive names that the drive list examines, in this order: "A:", then
// "C:" through "Y:". B and Z are never listed.
const std::vector<std::string>& DriveLetterTable();

// The names of the table whose drive is present (its letter is among
// `present`, upper case) and of a type that can hold a volume to restore
// from: removable, fixed or RAM disk. `driveType` answers with the
// system's drive-type code for a letter. Table order.
std::vector<std::string> KeptDriveNames(const std::set<char>& present, const std::function<unsigned(char)>& driveType);

}  // namespace velmora

#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ntfs/ntfs_drive.h"
#include "platform/file_times.h"

namespace velmora {

// One folder above a deleted file on the disk.
struct SourceFolder {
  std::string name;  // as the disk holds it, UTF-8
  std::uint64_t entryNumber = 0;
  FileTimes times;   // its $STANDARD_INFORMATION times
};

// The folders from the root down to a file, as far as they are known. Where
// the chain breaks (a parent that is gone, reused or no folder), `known` is
// false and `folders` holds the part below the break.
struct SourceFolderPath {
  std::vector<SourceFolder> folders;  // outermost first
  bool known = true;
};

// The folders above the entry whose $FILE_NAME names `parentReference` as
// its parent, followed up through deleted folders as the list's path column
// is.
SourceFolderPath FindSourceFolderPath(CNTFSDrive& drive, std::uint64_t parentReference);

// The folders of a path as the list's folder column shows it ("Photos/2019";
// "?" where the chain broke, the part below the last "?" kept): for a file
// whose folders the volume's MFT no longer holds, such as one found outside
// it. The folders have no times.
SourceFolderPath SourceFolderPathOfText(std::string_view path);

}  // namespace velmora

#include "recovery/source_folder_path.h"

#include <algorithm>
#include <unordered_set>

#include "ntfs/layout.h"
#include "search/folder_paths.h"

namespace velmora {

SourceFolderPath FindSourceFolderPath(CNTFSDrive& drive, std::uint64_t parentReference) {
  SourceFolderPath path;
  std::unordered_set<std::uint64_t> seen;
  std::uint64_t reference = parentReference;
  ENTRYINFO info;
  while (true) {
    const std::uint64_t entry = reference & ntfs_layout::kEntryNumberMask;
    const auto sequence = static_cast<std::uint16_t>(reference >> ntfs_layout::kSequenceShift);
    if (entry == FolderPathResolver::kRootEntry) break;
    // A loop of parents is a break too.
    if (!seen.insert(entry).second || drive.GetEntryInfo(entry, info) != ERROR_SUCCESS ||
        !FolderPathResolver::IsSameFolder(info, sequence)) {
      path.known = false;
      break;
    }
    path.folders.push_back({info.FileName, entry, {info.CreationTime, info.ModificationTime, info.AccessTime}});
    reference = info.ParentReference;
  }
  std::ranges::reverse(path.folders);
  return path;
}

}  // namespace velmora

/*
 * Builds a file's folder path in two ways, both outermost first, with known set false where the
 * chain broke. FindSourceFolderPath climbs parent references through the drive's entries up to the
 * root. SourceFolderPathOfText splits the list's slash-separated folder text.
 */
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
    // A reference holds the entry number in its low bits and the sequence above them; the sequence
    // test stops the climb at a reused entry.
    const std::uint64_t entry = reference & ntfs_layout::kEntryNumberMask;
    const auto sequence = static_cast<std::uint16_t>(reference >> ntfs_layout::kSequenceShift);
    if (entry == FolderPathResolver::kRootEntry) break;
    // A loop of parents is a break too.
    if (!seen.insert(entry).second || drive.GetEntryInfo(entry, info) != ERROR_SUCCESS ||
        !FolderPathResolver::IsSameFolder(info, sequence)) {
      // The folders gathered before the break stay; they are the part below it.
      path.known = false;
      break;
    }
    path.folders.push_back({info.FileName, entry, {info.CreationTime, info.ModificationTime, info.AccessTime}});
    reference = info.ParentReference;
  }
  // The climb gathers the innermost folder first.
  std::ranges::reverse(path.folders);
  return path;
}

SourceFolderPath SourceFolderPathOfText(std::string_view path) {
  SourceFolderPath source;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    // A "?" drops everything before it, so "A/?/B/C" gives B and C with known false; empty names
    // from doubled or leading slashes are skipped.
    if (name == "?") {
      source.known = false;
      source.folders.clear();
    } else if (!name.empty()) {
      source.folders.push_back({std::string(name), 0, {}});
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return source;
}

}  // namespace velmora

/*
 * Turns a parent reference into a folder path by walking parent references through the drive's
 * entries, caching every folder reached by its reference. FolderIdFor adds each resolved path to
 * the store once per reference.
 */
#include "search/folder_paths.h"

#include <unordered_set>
#include <vector>

#include "ntfs/layout.h"

namespace velmora {

namespace {

std::string Join(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  std::string joined;
  joined.reserve(base.size() + 1 + name.size());
  joined.append(base).append(1, '/').append(name);
  return joined;
}

}  // namespace

bool FolderPathResolver::IsSameFolder(const ENTRYINFO& info, std::uint16_t sequence) {
  const bool isFolder = (info.RecordFlags & ntfs_layout::record::kFlagDirectory) != 0 ||
                        (info.Attributes & ntfs_layout::file_attribute::kDirectoryIndex) != 0;
  if (!isFolder) return false;
  if (sequence == 0 || info.SequenceNumber == sequence) return true;
  // Freeing a record moves its sequence number on by one (skipping zero).
  const std::uint16_t next = static_cast<std::uint16_t>(sequence == 0xFFFF ? 1 : sequence + 1);
  // Example: a reference with sequence 7 still names a deleted folder that now carries 8, and
  // 0xFFFF moves on to 1.
  return info.Deleted != 0 && info.SequenceNumber == next;
}

std::string FolderPathResolver::PathFor(std::uint64_t parentReference) {
  // Walk up until the root, a folder already known, or a break.
  std::vector<std::pair<std::uint64_t, std::string>> chain;
  std::unordered_set<std::uint64_t> seen;
  std::uint64_t reference = parentReference;
  std::string base;
  ENTRYINFO info;
  while (true) {
    if (const auto known = paths_.find(reference); known != paths_.end()) {
      base = known->second;
      break;
    }
    const std::uint64_t entry = reference & ntfs_layout::kEntryNumberMask;
    const auto sequence = static_cast<std::uint16_t>(reference >> ntfs_layout::kSequenceShift);
    if (entry == kRootEntry) break;
    // seen stops a loop on the second visit to an entry. A loop, an unreadable entry or a reused
    // record each ends the walk with the marker as the path's top.
    if (!seen.insert(entry).second || drive_.GetEntryInfo(entry, info) != ERROR_SUCCESS ||
        !IsSameFolder(info, sequence)) {
      base = kBrokenPathMarker;
      break;
    }
    chain.emplace_back(reference, info.FileName);
    reference = info.ParentReference;
  }
  // Names are joined from the top down, caching each level: "a" first, then "a/b" for the starting
  // parent.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    base = Join(base, it->second);
    paths_.emplace(it->first, base);
  }
  // With no chain, the starting reference itself is cached, whether it is the root, the marker or
  // a path already known.
  if (chain.empty()) paths_.emplace(parentReference, base);
  return base;
}

std::uint32_t FolderPathResolver::FolderIdFor(std::uint64_t parentReference) {
  if (const auto known = ids_.find(parentReference); known != ids_.end()) return known->second;
  std::string path = PathFor(parentReference);
  // The root's empty path takes id 0 without adding a folder.
  const std::uint32_t id = path.empty() ? 0 : store_.AddFolder(std::move(path));
  ids_.emplace(parentReference, id);
  return id;
}

}  // namespace velmora

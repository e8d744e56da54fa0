#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "ntfs/ntfs_drive.h"
#include "search/row_store.h"

namespace velmora {

// Resolves the folder path of an entry from its $FILE_NAME parent reference,
// walking up to the root through deleted folders too. Each folder is resolved
// once. Where the chain breaks (a parent that is no folder, was reused for
// another entry, or cannot be read) the path starts with kBrokenPathMarker.
class FolderPathResolver {
 public:
  static constexpr const char* kBrokenPathMarker = "?";
  static constexpr std::uint64_t kRootEntry = 5;

  FolderPathResolver(CNTFSDrive& drive, RowStore& store) : drive_(drive), store_(store) {}

  // The store's folder id for the folder that `parentReference` names.
  std::uint32_t FolderIdFor(std::uint64_t parentReference);
  // Its path, '/'-separated, empty for the root.
  std::string PathFor(std::uint64_t parentReference);
  // Whether the folder entry `info` is the one that a reference with
  // `sequence` meant, and not a later reuse of its record.
  static bool IsSameFolder(const ENTRYINFO& info, std::uint16_t sequence);

 private:

  CNTFSDrive& drive_;
  RowStore& store_;
  std::unordered_map<std::uint64_t, std::string> paths_;
  std::unordered_map<std::uint64_t, std::uint32_t> ids_;
};

}  // namespace velmora

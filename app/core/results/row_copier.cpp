/*
 * Copies rows in batches and remembers where the batch that begins at 0 landed in the target.
 * CopyRecoverability can then pair source row i with target row firstInTarget_ + i. Folder ids are
 * translated through folderIds_, so each source folder is added to the target once.
 */
#include "app/core/results/row_copier.h"

#include <algorithm>

namespace velmora {

std::uint32_t RowCopier::FolderIdIn(RowStore& to, const RowStore& from, std::uint32_t fromId) {
  if (fromId == 0) return 0;  // the root, in every store
  const auto known = folderIds_.find(fromId);
  if (known != folderIds_.end()) return known->second;
  const std::uint32_t toId = to.AddFolder(from.Folder(fromId));
  folderIds_.emplace(fromId, toId);
  return toId;
}

void RowCopier::Copy(const RowStore& from, std::size_t begin, std::size_t end, RowStore& to) {
  // CopyRecoverability's pairing holds only when the batches run from 0 without gaps.
  if (begin == 0) firstInTarget_ = to.Size();
  // Clamped to the source size, so an end past it counts only rows that exist.
  copied_ = std::min(end, from.Size());
  for (std::size_t i = begin; i < end && i < from.Size(); ++i) {
    FoundRow row = from[i];
    row.folderId = FolderIdIn(to, from, row.folderId);
    to.Add(std::move(row));
  }
}

void RowCopier::CopyRecoverability(const RowStore& from, RowStore& to) const {
  // Also stops at the target's end, so a shorter target is not written past.
  for (std::size_t i = 0; i < copied_ && firstInTarget_ + i < to.Size(); ++i) {
    to.SetRecoverability(firstInTarget_ + i, from[i].recoverability);
  }
}

}  // namespace velmora

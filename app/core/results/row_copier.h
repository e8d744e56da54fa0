#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "search/row_store.h"

namespace velmora {

// Copies rows of one store (the scan's own) to the end of another (the
// master list), batch by batch, taking each folder path over once and
// renumbering the rows' folder ids to match.
class RowCopier {
 public:
  void Copy(const RowStore& from, std::size_t begin, std::size_t end, RowStore& to);
  // Copies the recoverability of the rows copied so far again: the walk
  // measures some rows anew once it has seen every deleted file.
  void CopyRecoverability(const RowStore& from, RowStore& to) const;

 private:
  std::uint32_t FolderIdIn(RowStore& to, const RowStore& from, std::uint32_t fromId);

  std::unordered_map<std::uint32_t, std::uint32_t> folderIds_;
  std::size_t firstInTarget_ = 0;  // where the first row copied went
  std::size_t copied_ = 0;
};

}  // namespace velmora

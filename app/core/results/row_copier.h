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

 private:
  std::uint32_t FolderIdIn(RowStore& to, const RowStore& from, std::uint32_t fromId);

  std::unordered_map<std::uint32_t, std::uint32_t> folderIds_;
};

}  // namespace velmora

#pragma once
#include <cstdint>
#include <string>

#include "ntfs/entry_info.h"

namespace velmora {

// What the list shows of an entry's $FILE_NAME flags, and whether the entry is
// left out of the list (folders and encrypted files). Compressed files are
// listed, labelled "C-": they are read decompressed.
struct AttributeVerdict {
  std::string text;
  bool dropped = false;
};

AttributeVerdict DescribeAttributes(std::uint32_t attributes);

// Whether the scan leaves an entry out of the list: a folder (as its
// $FILE_NAME or its record header says), or a file whose data is encrypted
// (there is no key to read it with). That is decided by the flags NTFS keeps current, those of
// $STANDARD_INFORMATION and of the $DATA attribute itself: the copies beside
// a name in $FILE_NAME go stale.
bool IsLeftOutOfList(const ENTRYINFO& info);

}  // namespace velmora

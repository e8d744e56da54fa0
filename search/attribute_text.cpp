/*
 * Turns NTFS flags into list text and decides which entries the list leaves out.
 * DescribeAttributes adds one label per set flag, in table order, and marks an attribute word as
 * dropped. IsLeftOutOfList decides from an entry's several flag sets.
 */
#include "search/attribute_text.h"

#include "ntfs/layout.h"

namespace velmora {

namespace {

namespace fa = ntfs_layout::file_attribute;

struct FlagLabel {
  std::uint32_t flag;
  const char* label;
};

// Table order is text order: read-only plus archive gives "R-A-".
constexpr FlagLabel kLabels[] = {
    {fa::kReadOnly, "R-"},     {fa::kHidden, "H-"},         {fa::kSystem, "S-"},
    {fa::kArchive, "A-"},      {fa::kNormal, "N-"},         {fa::kTemporary, "T-"},
    {fa::kSparseFile, "Sp-"},  {fa::kReparsePoint, "ReSp-"}, {fa::kCompressed, "C-"}, {fa::kOffline, "O-"},
    {fa::kNotContentIndexed, "I-"}, {fa::kViewIndex, "In-"},
};

// Folder (as the Windows attribute and as $FILE_NAME marks it), encrypted.
constexpr std::uint32_t kDroppingFlags = fa::kDirectory | fa::kEncrypted | fa::kDirectoryIndex;
constexpr std::uint32_t kFolderFlags = fa::kDirectory | fa::kDirectoryIndex;

}  // namespace

AttributeVerdict DescribeAttributes(std::uint32_t attributes) {
  AttributeVerdict verdict;
  for (const FlagLabel& label : kLabels) {
    if (attributes & label.flag) verdict.text += label.label;
  }
  // Any one of the three flags is enough to drop.
  verdict.dropped = (attributes & kDroppingFlags) != 0;
  return verdict;
}

bool IsLeftOutOfList(const ENTRYINFO& info) {
  namespace attribute = ntfs_layout::attribute;
  // Either the attribute word or the record header is enough to make a folder.
  const bool folder = (info.Attributes & kFolderFlags) != 0 || (info.RecordFlags & ntfs_layout::record::kFlagDirectory) != 0;
  // Attributes is not consulted for encryption here.
  const bool encrypted =
      (info.StandardFlags & fa::kEncrypted) != 0 || (info.DataFlags & attribute::kFlagEncrypted) != 0;
  return folder || encrypted;
}

}  // namespace velmora

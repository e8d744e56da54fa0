#include "ntfs/standard_information.h"

#include "ntfs/layout.h"

namespace velmora {

namespace layout = ntfs_layout::standard_information;

StandardInformation ParseStandardInformation(ByteSpan value) {
  StandardInformation info;
  info.creationTime = ReadU64(value, layout::kCreationTime).value_or(0);
  info.modificationTime = ReadU64(value, layout::kModificationTime).value_or(0);
  info.mftChangeTime = ReadU64(value, layout::kMftChangeTime).value_or(0);
  info.accessTime = ReadU64(value, layout::kAccessTime).value_or(0);
  info.fileAttributes = ReadU32(value, layout::kFileAttributes).value_or(0);
  return info;
}

}  // namespace velmora

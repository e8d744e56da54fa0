/*
 * Copies the four times and the attribute flags out of a $STANDARD_INFORMATION value at their
 * layout offsets. Each field is read on its own, so a short value still yields the fields it does
 * hold.
 */
#include "ntfs/standard_information.h"

#include "ntfs/layout.h"

namespace velmora {

namespace standard_layout = ntfs_layout::standard_information;

StandardInformation ParseStandardInformation(ByteSpan value) {
  StandardInformation info;
  info.creationTime = ReadU64(value, standard_layout::kCreationTime).value_or(0);
  info.modificationTime = ReadU64(value, standard_layout::kModificationTime).value_or(0);
  info.mftChangeTime = ReadU64(value, standard_layout::kMftChangeTime).value_or(0);
  info.accessTime = ReadU64(value, standard_layout::kAccessTime).value_or(0);
  info.fileAttributes = ReadU32(value, standard_layout::kFileAttributes).value_or(0);
  return info;
}

}  // namespace velmora

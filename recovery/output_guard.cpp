/*
 * Only a block-device source can be at risk; for one, it asks whether the output folder's file
 * system shares its disk.
 */
#include "recovery/output_guard.h"

#include "platform/shared_disk.h"

namespace velmora {

bool OutputLiesOnSource(const std::filesystem::path& outputFolder, const FileDevice& source,
                        const std::filesystem::path& sysfsRoot) {
  if (!source.IsBlockDevice()) return false;
  return FolderSharesDiskWith(outputFolder, source, sysfsRoot);
}

}  // namespace velmora

#include "recovery/output_guard.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/block_topology.h"

namespace velmora {

bool OutputLiesOnSource(const std::filesystem::path& outputFolder, const FileDevice& source,
                        const std::filesystem::path& sysfsRoot) {
  if (!source.IsBlockDevice()) return false;
  struct stat info {};
  if (::stat(outputFolder.c_str(), &info) != 0) return false;
  if (info.st_dev == source.DeviceNumber()) return true;
  const auto outputDisks = UnderlyingDisks(info.st_dev, sysfsRoot);
  const auto sourceDisks = UnderlyingDisks(source.DeviceNumber(), sysfsRoot);
  return std::ranges::any_of(outputDisks, [&](const std::string& disk) { return sourceDisks.contains(disk); });
}

}  // namespace velmora

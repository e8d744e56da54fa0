/*
 * Names a found volume that no table points at by its start sector.
 */
#include "devices/found_volume.h"

namespace velmora {

std::string LostVolumeTitle(std::uint64_t startSector) {
  return "Lost NTFS Drive at sector " + std::to_string(startSector);
}

}  // namespace velmora

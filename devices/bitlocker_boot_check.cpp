#include "devices/bitlocker_boot_check.h"

namespace velmora {

bool IsBitLockerBootSector(ByteSpan sector) {
  return HasAsciiAt(sector, bitlocker_layout::kSignature, bitlocker_layout::kSignatureText);
}

}  // namespace velmora

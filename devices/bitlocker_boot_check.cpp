/*
 * Recognizes a BitLocker volume's first sector either by its "-FVE-FS-" OEM name alone, or for
 * BitLocker To Go by the FAT name together with the identifier bytes.
 */
#include "devices/bitlocker_boot_check.h"

#include <algorithm>

namespace velmora {

namespace {

bool HasToGoIdentifier(ByteSpan sector) {
  // SubSpan gives nothing for a sector too short to hold the identifier, which makes the check
  // false.
  const auto identifier = SubSpan(sector, bitlocker_layout::kToGoIdentifier, bitlocker_layout::kIdentifier.size());
  return identifier && std::equal(identifier->begin(), identifier->end(), bitlocker_layout::kIdentifier.begin(),
                                  [](std::byte a, std::uint8_t b) { return std::to_integer<std::uint8_t>(a) == b; });
}

}  // namespace

bool IsBitLockerBootSector(ByteSpan sector) {
  // An ordinary FAT volume may carry the same OEM name, so the To Go case also needs the
  // identifier.
  if (HasAsciiAt(sector, bitlocker_layout::kSignature, bitlocker_layout::kSignatureText)) return true;
  return HasAsciiAt(sector, bitlocker_layout::kSignature, bitlocker_layout::kToGoSignatureText) &&
         HasToGoIdentifier(sector);
}

}  // namespace velmora

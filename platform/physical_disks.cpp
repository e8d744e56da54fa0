/*
 * Builds a disk's display name from its vendor and product texts, with blanks trimmed from both.
 */
#include "platform/physical_disks.h"

namespace velmora {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kAtaVendor = "ATA";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::string DiskModelText(std::string_view vendor, std::string_view product) {
  vendor = Trimmed(vendor);
  product = Trimmed(product);
  // An empty vendor, the vendor "ATA", or a vendor the product already starts with gives the
  // product alone: "ABC" with "ABC 500" gives "ABC 500".
  if (vendor.empty() || vendor == kAtaVendor || product.starts_with(vendor)) return std::string(product);
  if (product.empty()) return std::string(vendor);
  return std::string(vendor) + " " + std::string(product);
}

}  // namespace velmora

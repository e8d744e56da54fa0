#include "platform/win32/storage_descriptor.h"

#include <cstddef>

#include "platform/physical_disks.h"

#include <windows.h>
#include <winioctl.h>

namespace velmora {

namespace {

// The fields read, where the system's own declaration puts them.
constexpr std::size_t kRemovableMedia = offsetof(STORAGE_DEVICE_DESCRIPTOR, RemovableMedia);
constexpr std::size_t kVendorIdOffset = offsetof(STORAGE_DEVICE_DESCRIPTOR, VendorIdOffset);
constexpr std::size_t kProductIdOffset = offsetof(STORAGE_DEVICE_DESCRIPTOR, ProductIdOffset);

// The zero-ended text at the offset held in the field at `field`.
std::string TextAt(ByteSpan reply, std::size_t field) {
  const auto offset = ReadU32(reply, field);
  if (!offset || *offset == 0 || *offset >= reply.size()) return {};
  std::string text;
  for (std::size_t at = *offset; at < reply.size() && reply[at] != std::byte{0}; ++at) {
    text += static_cast<char>(reply[at]);
  }
  return text;
}

}  // namespace

StorageDescription ParseStorageDescriptor(ByteSpan reply) {
  StorageDescription description;
  description.model = DiskModelText(TextAt(reply, kVendorIdOffset), TextAt(reply, kProductIdOffset));
  description.removable = ReadU8(reply, kRemovableMedia).value_or(0) != 0;
  return description;
}

}  // namespace velmora

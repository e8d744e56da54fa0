#pragma once
#include <string>

#include "platform/byte_reader.h"

namespace velmora {

// What a disk says of itself in its STORAGE_DEVICE_DESCRIPTOR, the answer
// to IOCTL_STORAGE_QUERY_PROPERTY (StorageDeviceProperty).
struct StorageDescription {
  std::string model;  // vendor and product, as DiskModelText joins them
  bool removable = false;
};

// Reads `reply` as the system returned it: a fixed part, then zero-ended
// ASCII texts at the offsets that the fixed part gives (0: none). Offsets
// and texts that reach past the reply are taken as absent.
StorageDescription ParseStorageDescriptor(ByteSpan reply);

}  // namespace velmora

// Fuzzes the partition scan: MBR, the EBR chain, GUID partition tables and
// whole-disk volumes, on a disk held in memory.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/partition_scan.h"
#include "platform/memory_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  std::vector<std::byte> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::byte>(data[i]);
  MemoryDevice disk(std::move(bytes));
  std::size_t reported = 0;
  const auto items = ScanPartitions(disk, [&reported](const DRIVEPACKET&) { ++reported; }).items;
  if (reported != items.size()) __builtin_trap();
  for (const DRIVEPACKET& item : items) {
    if (item.Title.rfind("NTFS Drive ", 0) != 0) __builtin_trap();
  }
  return 0;
}

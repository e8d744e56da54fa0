// Fuzzes the scan walk over an MFT whose records (all but the first, which
// is made valid so that every input mounts) come from the fuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "mounted_volume.h"
#include "ntfs_builder.h"
#include "search/row_store.h"
#include "search/volume_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  constexpr std::size_t kRecord = 1024;
  const std::size_t records = 1 + std::max<std::size_t>(1, (size + kRecord - 1) / kRecord);
  if (records > 512) return 0;
  testing::VolumeBuilder volume;
  volume.totalClusters = 4 + (records * kRecord + 4095) / 4096 + 64;
  volume.SetRecord(records - 1, std::vector<std::byte>(kRecord));
  std::vector<std::byte> bytes = volume.Build();
  const std::size_t mft = volume.mftCluster * volume.ClusterSize();
  for (std::size_t i = 0; i < size; ++i) bytes[mft + kRecord + i] = static_cast<std::byte>(data[i]);
  testing::MountedVolume mounted(std::move(bytes));
  if (mounted.mountCode != ERROR_SUCCESS) __builtin_trap();  // the harness made record 0 valid
  RowStore rows;
  const ScanOutcome outcome = VolumeScan(mounted.drive, rows).Run({});
  for (const FoundRow& row : rows.Rows()) {
    for (int column = 0; column < kRowColumnCount; ++column) rows.Text(row, static_cast<RowColumn>(column));
  }
  if (outcome.code != ERROR_SUCCESS) __builtin_trap();  // entry reads come from memory and cannot fail
  return 0;
}

// Fuzzes the MFT record parser: update sequence, attribute walk, names,
// run lists and stream reading against a small in-memory volume.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "ntfs/mft_record.h"
#include "ntfs/stream_reader.h"
#include "ntfs/update_sequence.h"

// Each run reads one fuzzed record through the update sequence, two parse modes with stream reads,
// and one more parse with a smaller cluster size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  // Inputs over 1024 bytes are taken as a 4096-byte record and cut at that size; shorter inputs
  // are zero-padded to 1024.
  const std::uint32_t recordSize = size > 1024 ? 4096 : 1024;
  std::vector<std::byte> record(recordSize);
  for (std::size_t i = 0; i < size && i < recordSize; ++i) record[i] = static_cast<std::byte>(data[i]);
  ApplyUpdateSequence(record);

  // Static, so the 64-cluster patterned volume is built once and shared by every run.
  static MemoryDevice device(fuzzing::PatternBytes(64 * 4096));
  for (const auto mode : {CMFTRecord::DataMode::kSizesOnly, CMFTRecord::DataMode::kDescribe}) {
    CMFTRecord parsed;
    parsed.SetGeometry(recordSize, 4096);
    // A failed parse ends the run before any later mode is tried.
    if (parsed.Parse(record, mode) != ERROR_SUCCESS) return 0;
    StreamReader reader(VolumeGeometry{&device, 0, 4096, 64, {}});
    // CappedSink aborts each stream after kMaxStreamBytes, so a fuzzed stream size cannot make one
    // run slow.
    for (const DataStream& stream : parsed.Streams()) reader.Read(stream, fuzzing::CappedSink());
  }
  CMFTRecord described;
  // A 512-byte cluster, smaller than the record, is parsed once more without reading streams.
  described.SetGeometry(recordSize, 512);
  described.Parse(record, CMFTRecord::DataMode::kDescribe);
  return 0;
}

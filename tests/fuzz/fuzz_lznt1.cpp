// Fuzzes the LZNT1 decoder and the compressed-stream reader. The first two
// bytes choose the output size (1 to 65536 bytes); the rest is the compressed
// input, decoded directly and then read as one compression unit's clusters.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "ntfs/layout.h"
#include "ntfs/lznt1.h"
#include "ntfs/stream_reader.h"

namespace {

using namespace velmora;

constexpr std::uint32_t kCluster = 4096;
constexpr std::uint64_t kUnitClusters = 16;

void DecodeDirectly(ByteSpan input, std::size_t outputSize) {
  std::vector<std::byte> output(outputSize);
  const Lznt1Result result = DecompressLznt1(input, output);
  if (result.written > output.size()) __builtin_trap();
}

// The input as the stored clusters of a unit followed by sparse ones (or a
// full, stored unit), in a stream of `realSize` bytes.
void ReadAsStream(ByteSpan input, std::uint64_t realSize) {
  const std::uint64_t clusters = std::max<std::uint64_t>(1, (input.size() + kCluster - 1) / kCluster);
  std::vector<std::byte> volume(clusters * kCluster);
  std::copy(input.begin(), input.end(), volume.begin());
  MemoryDevice device(std::move(volume));
  DataExtent extent;
  extent.flags = ntfs_layout::attribute::kFlagCompressed;
  extent.compressionUnit = 4;
  extent.realSize = realSize;
  extent.initializedSize = realSize;
  // Two runs: `clusters` at LCN 0, then the rest of the unit sparse.
  extent.runList = {static_cast<std::byte>(0x11), static_cast<std::byte>(clusters), std::byte{0}};
  if (clusters < kUnitClusters) {
    extent.runList.insert(extent.runList.end(),
                          {std::byte{0x01}, static_cast<std::byte>(kUnitClusters - clusters)});
  }
  extent.runList.push_back(std::byte{0});
  extent.lastVcn = std::max<std::uint64_t>(clusters, kUnitClusters) - 1;
  DataStream stream;
  stream.extents.push_back(extent);
  StreamReader reader(VolumeGeometry{&device, 0, kCluster, clusters, {}});
  std::uint64_t total = 0;
  const ResultCode code = reader.Read(stream, [&total](ByteSpan chunk) {
    total += chunk.size();
    return ERROR_SUCCESS;
  });
  if (code == ERROR_SUCCESS && total != realSize) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t outputSize = (std::size_t{data[0]} | std::size_t{data[1]} << 8) + 1;
  const ByteSpan input(reinterpret_cast<const std::byte*>(data + 2), size - 2);
  DecodeDirectly(input, outputSize);
  ReadAsStream(input.first(std::min<std::size_t>(input.size(), kUnitClusters * kCluster)), outputSize);
  return 0;
}

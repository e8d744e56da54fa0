// Fuzzes the content search: the first byte chooses the alignment (512 or
// 4096) and the second how the rest, the searched area, is cut into chunks.
// Every file found must lie inside the area at an aligned start; the JPEG
// joining step then runs over the area as a device, with the same check.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/memory_device.h"
#include "search/carving/carver.h"
#include "search/carving/jpeg_joiner.h"

namespace {

using namespace velmora;
using namespace velmora::carving;

void CheckInside(const CarvedFile& file, std::uint64_t areaSize, std::uint32_t alignment) {
  if (file.start % alignment != 0 || file.pieces.empty() || file.pieces.size() > 2) __builtin_trap();
  std::uint64_t total = 0;
  for (const Extent& piece : file.pieces) {
    if (piece.length == 0 || piece.offset + piece.length > areaSize) __builtin_trap();
    total += piece.length;
  }
  if (total != file.length || file.pieces.front().offset != file.start) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t alignment = (data[0] & 1) ? 4096 : 512;
  const std::size_t chunk = 1 + std::size_t{data[1]} * 61;
  const ByteSpan area(reinterpret_cast<const std::byte*>(data + 2), size - 2);
  Carver carver(alignment);
  for (std::size_t at = 0; at < area.size(); at += chunk) {
    carver.Feed(at, area.subspan(at, std::min(chunk, area.size() - at)));
  }
  carver.Finish();
  std::vector<CarvedFile> found = carver.TakeFound();
  MemoryDevice device(std::vector<std::byte>(area.begin(), area.end()));
  for (const CarvedFile& file : found) CheckInside(file, area.size(), alignment);
  JoinBrokenJpegs(device, found, {alignment, 64 * kKiB, {}});
  for (const CarvedFile& file : found) CheckInside(file, area.size(), alignment);
  return 0;
}

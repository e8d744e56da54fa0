#pragma once
// The content search as one of the searches of the free-space pass: files
// found by their contents in the chunks that the pass reads, then, once the
// pass is over, the JPEGs that broke off joined where they can be.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/raw_device.h"
#include "search/carving/carved_file.h"
#include "search/carving/carver.h"
#include "search/chunk_consumer.h"

namespace velmora {

class ContentSearch final : public ChunkConsumer {
 public:
  // Files start at multiples of `alignment` bytes from the area's start: the
  // cluster size on a volume, the sector size on a source with none.
  explicit ContentSearch(std::uint32_t alignment) : alignment_(alignment), carver_(alignment) {}

  void Take(std::uint64_t offset, ByteSpan chunk) override;
  // The files found so far.
  std::uint64_t FilesFound() const { return found_.size(); }
  // Ends the search and gives its files by their start, after the joining
  // of broken JPEGs, which reads `area` (offsets as the chunks'): a second
  // piece starts only where `mayStartSecondPiece` allows (everywhere when it
  // is empty).
  std::vector<carving::CarvedFile> Finish(RawDevice& area, std::function<bool(std::uint64_t offset)> mayStartSecondPiece);

 private:
  std::uint32_t alignment_;
  carving::Carver carver_;
  std::vector<carving::CarvedFile> found_;
};

}  // namespace velmora

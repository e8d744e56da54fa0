#pragma once
#include <cstdint>

#include "platform/byte_reader.h"

namespace velmora {

// What looks through the bytes that the free-space pass reads: the deep
// listing's record search now, others later. Each takes every chunk of the
// one read, so that a second search costs no second read of the disk.
class ChunkConsumer {
 public:
  virtual ~ChunkConsumer() = default;

  // `chunk` lies `offset` bytes from the volume's start; its bytes are valid
  // during the call only, and bytes that could not be read are zeros. Chunks
  // come in the order their clusters are read; where one does not follow the
  // last directly, clusters between them were left out.
  virtual void Take(std::uint64_t offset, ByteSpan chunk) = 0;
};

}  // namespace velmora

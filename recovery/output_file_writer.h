#pragma once
#include <cstdint>

#include "platform/byte_reader.h"
#include "platform/result_code.h"

namespace velmora {

// Writes a recovered file's data to an open descriptor. Runs of zeros (the
// holes of a sparse file) are skipped over rather than written, so the output
// stays sparse where the file system allows, and Finish sets the final size.
class OutputFileWriter {
 public:
  explicit OutputFileWriter(int fd) : fd_(fd) {}

  ResultCode Write(ByteSpan chunk);
  ResultCode Finish();

 private:
  int fd_;
  std::uint64_t size_ = 0;
  std::uint64_t pendingHole_ = 0;
};

}  // namespace velmora

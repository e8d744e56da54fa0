#pragma once
#include <cstdint>

#include "platform/byte_reader.h"
#include "platform/new_file.h"
#include "platform/result_code.h"

namespace velmora {

// Writes a recovered file's data to a new file. Runs of zeros (the holes of
// a sparse file) are skipped over rather than written, so the output stays
// sparse where the file system allows, and Finish sets the final size.
class OutputFileWriter {
 public:
  explicit OutputFileWriter(NewFile& file) : file_(file) {}

  ResultCode Write(ByteSpan chunk);
  ResultCode Finish();

 private:
  NewFile& file_;
  std::uint64_t size_ = 0;
  std::uint64_t pendingHole_ = 0;
};

}  // namespace velmora

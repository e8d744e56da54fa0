#pragma once
// The $DATA attributes of an entry, gathered into streams: the unnamed stream
// (the file's contents) and any named streams, each made of one or more
// extents (attribute records), possibly spread over extension records.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/result_code.h"

namespace velmora {

// Receives a stream's bytes in order, a chunk at a time. Any result other
// than ERROR_SUCCESS stops the reading and is passed back to the caller.
using DataSink = std::function<ResultCode(ByteSpan chunk)>;

// The largest stream that is read whole into memory; bigger ones are read
// only through a sink, a chunk at a time.
inline constexpr std::uint64_t kMaxWholeBufferBytes = 1ULL << 30;

struct DataExtent {
  bool resident = false;
  bool damaged = false;  // its value or header did not lie within the record
  std::uint16_t flags = 0;
  std::vector<std::byte> residentValue;
  std::uint64_t residentLength = 0;
  std::uint64_t firstVcn = 0;
  std::uint64_t lastVcn = 0;
  std::uint64_t allocatedSize = 0;
  std::uint64_t storedSize = 0;  // the bytes of the clusters really stored (NonResidentHeader::storedSize)
  std::uint64_t realSize = 0;
  std::uint64_t initializedSize = 0;
  std::uint8_t compressionUnit = 0;  // log2 of the clusters per compression unit; 0: not compressed
  std::vector<std::byte> runList;
};

struct DataStream {
  std::vector<std::byte> name;  // UTF-16LE; empty for the unnamed stream
  std::vector<DataExtent> extents;

  // The real size, from the first extent: the value length of a resident
  // stream, the real size of a non-resident one; 0 without extents.
  std::uint64_t Size() const;
  // The extent that starts the stream (resident, or first VCN 0), if present.
  const DataExtent* FirstExtent() const;
  // The attribute flags of the first extent (ntfs_layout::attribute::kFlag*),
  // which hold for the whole stream; 0 without it.
  std::uint16_t Flags() const;
  bool IsCompressed() const;
};

}  // namespace velmora

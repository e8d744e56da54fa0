/*
 * Answers a stream's size and flags from the extent that starts it; the later extents are not
 * consulted.
 */
#include "ntfs/data_stream.h"

#include "ntfs/layout.h"

namespace velmora {

const DataExtent* DataStream::FirstExtent() const {
  for (const DataExtent& extent : extents) {
    // The first match in vector order wins, whether it is resident or starts at VCN 0.
    if (extent.resident || extent.firstVcn == 0) return &extent;
  }
  return nullptr;
}

std::uint16_t DataStream::Flags() const {
  const DataExtent* first = FirstExtent();
  return first == nullptr ? 0 : first->flags;
}

bool DataStream::IsCompressed() const { return (Flags() & ntfs_layout::attribute::kFlagCompressed) != 0; }

std::uint64_t DataStream::Size() const {
  const DataExtent* first = FirstExtent();
  if (first == nullptr) return 0;
  return first->resident ? first->residentLength : first->realSize;
}

}  // namespace velmora

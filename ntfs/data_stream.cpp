#include "ntfs/data_stream.h"

namespace velmora {

const DataExtent* DataStream::FirstExtent() const {
  for (const DataExtent& extent : extents) {
    if (extent.resident || extent.firstVcn == 0) return &extent;
  }
  return nullptr;
}

std::uint64_t DataStream::Size() const {
  const DataExtent* first = FirstExtent();
  if (first == nullptr) return 0;
  return first->resident ? first->residentLength : first->realSize;
}

}  // namespace velmora

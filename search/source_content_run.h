#pragma once
// The listing of a source that holds no NTFS volume (a FAT or exFAT card, an
// unknown disk): its whole stretch read once, in the free-space pass's
// chunks, and searched for files by their contents at sector alignment.
#include <cstdint>

#include "platform/raw_device.h"
#include "search/listing_run.h"
#include "search/row_store.h"

namespace velmora {

class SourceContentRun {
 public:
  static constexpr std::uint32_t kSectorBytes = 512;

  // `length` bytes from byte `baseOffset` of `device` (not owned), cut at
  // the device's end; the rows' pieces count from `baseOffset`.
  SourceContentRun(RawDevice& device, std::uint64_t baseOffset, std::uint64_t length, RowStore& rows)
      : device_(device), baseOffset_(baseOffset), length_(length), rows_(rows) {}

  // The outcome holds no walk: its freeSpace and carved parts say what was read and found.
  ListingOutcome Run(const ListingCallbacks::FreeSpace& callbacks);

 private:
  RawDevice& device_;
  std::uint64_t baseOffset_;
  std::uint64_t length_;
  RowStore& rows_;
};

}  // namespace velmora

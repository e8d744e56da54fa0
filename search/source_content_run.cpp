#include "search/source_content_run.h"

#include "platform/device_slice.h"
#include "search/carved_rows.h"
#include "search/content_search.h"

namespace velmora {

ListingOutcome SourceContentRun::Run(const ListingCallbacks::FreeSpace& callbacks) {
  ListingOutcome outcome;
  DeviceSlice source(device_, baseOffset_, length_);
  if (callbacks.onStart) callbacks.onStart(outcome);
  ContentSearch contents(kSectorBytes);
  FreeSpaceReader reader(device_, baseOffset_, kSectorBytes);
  reader.AddConsumer(contents);
  // A last part of a sector is left out: no file starts there.
  const std::uint64_t sectors = source.Size() / kSectorBytes;
  outcome.freeSpace = reader.Run([sectors](const ClusterVisitor& visit) { visit({0, sectors}); },
                                 PassCallbacks(callbacks, nullptr, &contents));
  CarvedRowPlacement placement;
  placement.firstNumber = NextRowNumber(rows_, 0);
  placement.unitBytes = kSectorBytes;
  // With no file system read, whether another file took the bytes is unknown.
  outcome.carved = AddCarvedRows(contents.Finish(source, {}), placement, rows_);
  return outcome;
}

}  // namespace velmora

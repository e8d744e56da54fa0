#include "search/listing_run.h"

#include <utility>

#include "search/cluster_area.h"

namespace velmora {

ListingOutcome ListingRun::Run(const ListingOptions& options, const ListingCallbacks& callbacks) {
  ListingOutcome outcome;
  // One read of the bitmap serves both the rows' recoverability and the
  // search of the free clusters.
  if (options.measureRecoverability || (options.ReadsFreeSpace() && !options.wholeVolume)) {
    outcome.bitmapCode = bitmap_.Load(drive_);
  }
  VolumeScan scan(drive_, rows_);
  scan.MeasureRecoverability(options.measureRecoverability);
  scan.UseBitmap(&bitmap_, outcome.bitmapCode);
  outcome.walk = scan.Run(callbacks.walk);
  if (callbacks.onWalkDone) callbacks.onWalkDone(outcome);
  if (options.ReadsFreeSpace() && !outcome.walk.aborted) SearchFreeSpace(options, callbacks.freeSpace, outcome);
  return outcome;
}

void ListingRun::SearchFreeSpace(const ListingOptions& options, const ListingCallbacks::FreeSpace& callbacks,
                                 ListingOutcome& outcome) {
  if (callbacks.onStart) callbacks.onStart(outcome);
  // Each search of the free space is a consumer of the one read.
  FreeSpaceReader reader(drive_);
  std::optional<DeepScan> records;
  if (options.deep) {
    records.emplace(drive_, rows_);
    if (options.measureRecoverability) records->MeasureAgainst(bitmap_);
    reader.AddConsumer(*records);
  }
  FreeSpaceCallbacks reading;
  reading.abortRequested = callbacks.abortRequested;
  if (callbacks.onProgress) {
    reading.onBytesDone = [&](std::uint64_t done, std::uint64_t total) {
      callbacks.onProgress({done, total, records ? records->FilesFound() : 0});
    };
  }
  // Without a readable bitmap every cluster is searched.
  ClusterArea unused = options.wholeVolume || !bitmap_.IsLoaded() ? WholeVolume(drive_) : FreeClusters(bitmap_);
  outcome.freeSpace = reader.Run(FreeSpaceArea(drive_, std::move(unused)), reading);
  if (records) outcome.deep = records->Finish();
}

}  // namespace velmora

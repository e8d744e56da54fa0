#include "search/listing_run.h"

#include <utility>

#include "ntfs/device_extent.h"
#include "platform/device_slice.h"
#include "search/cluster_area.h"
#include "search/recoverability.h"

namespace velmora {

namespace {

// The rows from `first` on that reach past the end of the source.
std::uint64_t CountBeyondEnd(const RowStore& rows, std::size_t first) {
  std::uint64_t count = 0;
  for (std::size_t i = first; i < rows.Size(); ++i) count += ReachesBeyondEnd(rows[i].recoverability) ? 1 : 0;
  return count;
}

}  // namespace

ListingOutcome ListingRun::Run(const ListingOptions& options, const ListingCallbacks& callbacks) {
  ListingOutcome outcome;
  outcome.volumeBeyondSource = VolumeReachesPastDevice(drive_);
  const std::size_t firstRow = rows_.Size();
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
  outcome.filesBeyondEnd = CountBeyondEnd(rows_, firstRow);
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
  // Files start at cluster boundaries.
  std::optional<ContentSearch> contents;
  if (options.carve) {
    contents.emplace(static_cast<std::uint32_t>(drive_.ClusterSize()));
    reader.AddConsumer(*contents);
  }
  const FreeSpaceCallbacks reading = PassCallbacks(callbacks, records ? &*records : nullptr,
                                                   contents ? &*contents : nullptr);
  // Without a readable bitmap every cluster is searched.
  ClusterArea unused = options.wholeVolume || !bitmap_.IsLoaded() ? WholeVolume(drive_) : FreeClusters(bitmap_);
  outcome.freeSpace = reader.Run(FreeSpaceArea(drive_, std::move(unused)), reading);
  if (records) outcome.deep = records->Finish();
  // After the deep listing's rows, which it must not repeat.
  if (contents && drive_.Device() != nullptr) outcome.carved = ListCarvedFiles(options, *contents);
}

ContentSearchOutcome ListingRun::ListCarvedFiles(const ListingOptions& options, ContentSearch& contents) {
  const std::uint64_t clusterSize = drive_.ClusterSize();
  DeviceSlice volume(*drive_.Device(), drive_.VolumeOffset(), drive_.ClusterCount() * clusterSize);
  // A second piece of a JPEG lies in free clusters, as the first does, unless
  // every cluster was searched.
  const bool freeOnly = !options.wholeVolume && bitmap_.IsLoaded();
  const std::vector<carving::CarvedFile> files = contents.Finish(volume, [&](std::uint64_t offset) {
    return !freeOnly || !bitmap_.InUse(offset / clusterSize);
  });
  std::unordered_set<std::uint64_t> starts;
  for (const carving::CarvedFile& file : files) starts.insert(file.start / clusterSize);
  const std::unordered_set<std::uint64_t> listed = ListedStartClusters(drive_, rows_, starts);
  CarvedRowPlacement placement;
  placement.firstNumber = NextRowNumber(rows_, drive_.EntryCount());
  placement.unitBytes = clusterSize;
  placement.listedAlready = [&](std::uint64_t start) { return listed.contains(start / clusterSize); };
  if (options.measureRecoverability) {
    placement.measure = [&](const RowAddress& address) { return MeasureRowRecoverability(drive_, address, bitmap_); };
  }
  return AddCarvedRows(files, placement, rows_);
}

FreeSpaceCallbacks PassCallbacks(const ListingCallbacks::FreeSpace& callbacks, const DeepScan* records,
                                 const ContentSearch* contents) {
  FreeSpaceCallbacks reading;
  reading.abortRequested = callbacks.abortRequested;
  if (callbacks.onProgress) {
    reading.onBytesDone = [&callbacks, records, contents](std::uint64_t done, std::uint64_t total) {
      callbacks.onProgress(
          {done, total, records ? records->FilesFound() : 0, contents ? contents->FilesFound() : 0});
    };
  }
  return reading;
}

}  // namespace velmora

#pragma once
// One listing of a mounted volume, the same for the window and the command
// line: the volume's cluster bitmap read once, the MFT walk, then, when asked
// for, the free-space pass, whose one read of the disk feeds every search
// that looks through those bytes.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "ntfs/cluster_bitmap.h"
#include "ntfs/ntfs_drive.h"
#include "search/carved_rows.h"
#include "search/content_search.h"
#include "search/deep_scan.h"
#include "search/free_space_reader.h"
#include "search/row_store.h"
#include "search/volume_scan.h"

namespace velmora {

// What a listing does besides walking the MFT.
struct ListingOptions {
  // Measure each row's recoverability against the cluster bitmap.
  bool measureRecoverability = true;
  // Search the free space for older file records (the deep listing).
  bool deep = false;
  // Search the free space for files by their contents (the content search).
  bool carve = false;
  // The free-space pass reads every cluster but the MFT's, not only the
  // free ones.
  bool wholeVolume = false;

  // Whether anything asks for the free-space pass.
  bool ReadsFreeSpace() const { return deep || carve; }
};

// How far the free-space pass has got.
struct FreeSpaceProgress {
  std::uint64_t bytesDone = 0;
  std::uint64_t bytesTotal = 0;
  std::uint64_t olderFilesFound = 0;  // in records outside the MFT
  std::uint64_t filesFoundByContents = 0;
};

struct ListingOutcome {
  // What the cluster bitmap's Load gave, when the listing read the bitmap.
  ResultCode bitmapCode = ERROR_SUCCESS;
  ScanOutcome walk;
  // The free-space pass's reading, when it ran.
  std::optional<FreeSpaceOutcome> freeSpace;
  // What the deep listing found there, when it ran.
  std::optional<DeepScanOutcome> deep;
  // What the content search found there, when it ran.
  std::optional<ContentSearchOutcome> carved;
  // Whether the boot sector describes a volume larger than the source holds
  // (an image cut short).
  bool volumeBeyondSource = false;
  // Listed files some of whose clusters lie past the end of the source: what
  // they held there is not in it.
  std::uint64_t filesBeyondEnd = 0;

  // Whether Abort stopped the walk or the free-space pass.
  bool Aborted() const { return walk.aborted || (freeSpace && freeSpace->aborted); }
  // Whether the listing read everything it set out to read.
  bool Complete() const {
    return walk.Complete() && filesBeyondEnd == 0 &&
           (!freeSpace || (!freeSpace->aborted && !freeSpace->deviceGone && freeSpace->unreadableBytes == 0));
  }
};

// What a listing reports while it runs; every callback is optional.
struct ListingCallbacks {
  // The MFT walk's progress, and the flag that stops it.
  ScanCallbacks walk;
  // Once the walk has ended, with what the listing has come to so far.
  std::function<void(const ListingOutcome& sofar)> onWalkDone;
  // The free-space pass's.
  struct FreeSpace {
    // As it begins, with what the listing has come to so far.
    std::function<void(const ListingOutcome& sofar)> onStart;
    // After each chunk read.
    std::function<void(const FreeSpaceProgress& progress)> onProgress;
    // Tested between chunks; when set, the reading stops and what was found
    // is listed.
    const std::atomic<bool>* abortRequested = nullptr;
  } freeSpace;
};

// Lists the deleted files of a mounted volume into `rows`: the MFT's first,
// then those of the free-space pass. The cluster bitmap is read into
// `bitmap` when the rows are measured or the free clusters are read; without
// a readable bitmap the free-space pass reads every cluster. The free-space
// pass follows a walk that was not aborted.
// The reading callbacks of a free-space pass that reports as `callbacks`
// ask, counting the files that `records` and `contents` (either may be
// null) have found.
FreeSpaceCallbacks PassCallbacks(const ListingCallbacks::FreeSpace& callbacks, const DeepScan* records,
                                 const ContentSearch* contents);

class ListingRun {
 public:
  ListingRun(CNTFSDrive& drive, RowStore& rows, ClusterBitmap& bitmap) : drive_(drive), rows_(rows), bitmap_(bitmap) {}

  ListingOutcome Run(const ListingOptions& options, const ListingCallbacks& callbacks);

 private:
  void SearchFreeSpace(const ListingOptions& options, const ListingCallbacks::FreeSpace& callbacks,
                       ListingOutcome& outcome);
  // After the pass: the content search's files joined and listed, but for
  // those whose first cluster a listed row starts at.
  ContentSearchOutcome ListCarvedFiles(const ListingOptions& options, ContentSearch& contents);

  CNTFSDrive& drive_;
  RowStore& rows_;
  ClusterBitmap& bitmap_;
};

}  // namespace velmora

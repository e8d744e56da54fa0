/*
 * Opens the volume a command names and lists its deleted files, turning each outcome into lines on
 * the error stream. OpenSession must run before ListVolume. It fills the session's device and
 * drive or, when the source holds no volume but was kept, its withoutVolume stretch. ListVolume
 * then runs a SourceContentRun on that stretch or a ListingRun on the mounted drive, and both feed
 * one shared progress line through callbacks. The progress line is cleared before each message so
 * the two do not mix on the terminal.
 */
#include "cli/volume_session.h"

#include <optional>

#include "cli/interrupt_flag.h"
#include "cli/source_disk.h"
#include "devices/byte_size_text.h"
#include "devices/partition_scan.h"
#include "ntfs/reader_result_text.h"
#include "platform/resilient_read.h"
#include "platform/result_text.h"
#include "platform/source_name.h"
#include "search/scan_texts.h"
#include "search/source_content_run.h"
#include "sources/volume_source.h"

namespace velmora::cli {

namespace {

// Shown while the volume is being opened.
constexpr const char* kLoadingText = "  Preparing to restore deleted data, it may take several minutes ...";

// Copies the four listing switches of the command line into the options the listing run takes.
ListingOptions ListingOptionsOf(const CliOptions& options) {
  ListingOptions listing;
  listing.measureRecoverability = options.recoverability;
  listing.deep = options.deep;
  listing.carve = options.carve;
  listing.wholeVolume = options.wholeVolume;
  return listing;
}

// What the listing could not read by the end of the walk.
void ReportWalkDamage(const CliOptions& options, const ListingOutcome& sofar, std::ostream& err) {
  // The bitmap failure is told only when recoverability was asked for, and not when its code says
  // only that the device is gone.
  if (options.recoverability && sofar.bitmapCode != ERROR_SUCCESS && !IsDeviceGone(sofar.bitmapCode)) {
    err << "velmora-cli: the volume's cluster bitmap cannot be read: " << DescribeReaderResult(sofar.bitmapCode)
        << "; whether the files were overwritten is unknown.\n";
  }
  // The walk's own damage follows, whatever happened to the bitmap.
  ReportScanDamage(sofar.walk, err);
}

// What the free-space pass looks for, in the words of its messages.
struct SearchWords {
  const char* search;     // "the search for older file records"
  const char* searching;  // "searching for older file records"
};

// Picks the wording by the switches: without --carve only older records are searched, with --carve
// alone only contents, with --carve and --deep both. For example, --carve without --deep gives
// "the search by contents".
SearchWords WordsOf(const CliOptions& options) {
  if (!options.carve) return {"the search for older file records", "searching for older file records"};
  if (!options.deep) return {"the search by contents", "searching by contents"};
  return {"the search for older file records and by contents", "searching for older file records and by contents"};
}

// What the search of the free space could not do.
void ReportFreeSpaceDamage(const FreeSpaceOutcome& read, const SearchWords& words, std::ostream& err) {
  // The three checks are independent, so one pass can report a stop, a lost device and skipped
  // bytes, each on its own line.
  if (read.aborted) {
    err << "velmora-cli: " << words.search << " was stopped after " << FormatByteSize(read.bytesDone)
        << " of " << FormatByteSize(read.bytesTotal) << ".\n";
  }
  if (read.deviceGone) {
    err << "velmora-cli: the device stopped answering during " << words.search << ": "
        << DescribeResult(read.code) << '\n';
  }
  if (read.unreadableBytes != 0) {
    err << "velmora-cli: " << FormatByteSize(read.unreadableBytes)
        << " could not be read while " << words.searching << " and were passed over.\n";
  }
}

// The progress line of the search of the free space.
std::string FreeSpaceProgressText(const CliOptions& options, const FreeSpaceProgress& searched) {
  // For example "1.5 GiB of 16.0 GiB", shared by both forms of the line.
  const std::string read = FormatByteSize(searched.bytesDone) + " of " + FormatByteSize(searched.bytesTotal);
  if (!options.carve) {
    return "Searching for older file records: " + read + ", " + std::to_string(searched.olderFilesFound) +
           " files found";
  }
  std::string text = "Searching by contents: " + read + ", ";
  // Under --carve the count of files in older records shows only with --deep, since without it
  // that search is not part of the pass.
  if (options.deep) text += std::to_string(searched.olderFilesFound) + " files in older records, ";
  return text + std::to_string(searched.filesFoundByContents) + " files found by their contents";
}

}  // namespace

int OpenSession(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& err) {
  // The pause between runs of reads is set on the drive before anything is opened, so it holds for
  // every read of the session.
  session.drive.SetRunPause(std::chrono::milliseconds(options.runPauseMs));
  std::string path = options.source;
  std::uint64_t startSector = options.startSector;
  std::optional<std::uint64_t> sectorCount;
  // With --partition the source is a disk. The partition's disk path and start replace the source
  // and --start, and a length of 0 leaves the sector count unset.
  if (options.partition) {
    const auto place = FindPartition(options.source, *options.partition, err);
    if (!place) return kExitSourceFailed;
    path = place->diskPath;
    startSector = place->startSector;
    if (place->sectorCount != 0) sectorCount = place->sectorCount;
  }
  progress.Show(kLoadingText, true);
  const VolumeOpenResult opened =
      OpenVolume(path, startSector, sectorCount, session.device, session.drive, {}, options.carve);
  // The source holds no volume but was kept open; OpenVolume is told whether --carve is on. The
  // stretch from the start sector is stored so ListVolume searches it by contents, and the command
  // goes on with kExitOk.
  if (opened.keptWithoutVolume) {
    progress.Clear();
    err << "velmora-cli: " << opened.Explain(path) << " It is searched by contents instead.\n";
    session.withoutVolume = StretchOf(*session.device, startSector, sectorCount);
    return kExitOk;
  }
  if (!opened.Ok()) {
    progress.Clear();
    // The source is checked for a partition table only when neither --partition nor --start was
    // given and the open failed with ERROR_INVALID_DRIVE. When partitions are found, that
    // explanation replaces the generic one.
    if (!options.partition && !options.startGiven && opened.code == ERROR_INVALID_DRIVE) {
      if (ExplainPartitionedDisk(path, err)) return kExitSourceFailed;
    }
    err << "velmora-cli: " << opened.Explain(path) << '\n';
    return kExitSourceFailed;
  }
  // BitLocker is only a notice here: the open succeeded and reads go through the decrypted device
  // it names.
  if (opened.bitLocker) {
    progress.Clear();
    err << "velmora-cli: " << SourceNameInMessages(path) << ": the volume is encrypted with BitLocker; it is read "
        << "decrypted through " << opened.decryptedThrough << ".\n";
  }
  session.backupsUsed = opened.backupsUsed;
  // Each backup copy the mount fell back on is kept in the session and told on its own line.
  for (const std::string& backup : opened.backupsUsed) {
    progress.Clear();
    err << "velmora-cli: " << SourceNameInMessages(path) << ": " << backup << ".\n";
  }
  return kExitOk;
}

bool ExplainPartitionedDisk(const std::string& source, std::ostream& err) {
  // Only the scan's items are used. A scan that lists none, for whatever reason, gives false so
  // the caller prints the open error instead.
  const auto partitions = ScanPartitions(source).items;
  if (partitions.empty()) return false;
  err << "velmora-cli: " << source << " is a partitioned disk, not one volume. It holds";
  // Titles are joined with commas, e.g. " It holds NTFS Drive 0, NTFS Drive 1."
  for (std::size_t i = 0; i < partitions.size(); ++i) err << (i == 0 ? " " : ", ") << partitions[i].Title;
  err << ". List them with 'velmora-cli partitions " << source << "' and choose one with --partition N.\n";
  return true;
}

std::string ScanningText(const std::string& recordsDone, std::size_t found, const std::string& name) {
  // Until the first records are done there is no count of them to show.
  const std::string records = recordsDone.empty() ? "" : recordsDone + ", ";
  // With no records done and 12 files found this gives "Scanning: 12 deleted files found  "
  // followed by the name, two spaces apart.
  return "Scanning: " + records + std::to_string(found) + " deleted files found  " + name;
}

void ListVolume(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& err) {
  std::string name;
  std::string done;
  // The callbacks share name and done by reference. Each updates its own part, then redraws the
  // whole line from both and the current row count.
  const auto show = [&] {
    progress.Show(ScanningText(done, session.rows.Size(), name));
  };
  ListingCallbacks callbacks;
  callbacks.walk.onProgressText = [&](const std::string& text) {
    name = text;
    show();
  };
  callbacks.walk.onRecordsDone = [&](std::uint64_t recordsDone, std::uint64_t total) {
    done = RecordsDoneText(recordsDone, total);
    show();
  };
  callbacks.onWalkDone = [&](const ListingOutcome& sofar) {
    progress.Clear();
    ReportWalkDamage(options, sofar, err);
  };
  // Ctrl-C stops the search of the free space alone.
  std::optional<InterruptFlag> interrupt;
  // The pass reads the shared flag through this pointer. The InterruptFlag itself is created only
  // in onStart and lives until ListVolume returns.
  callbacks.freeSpace.abortRequested = &InterruptFlag::Flag();
  callbacks.freeSpace.onStart = [&](const ListingOutcome& sofar) {
    interrupt.emplace();
    // No warning is given when --whole-volume asks for every cluster anyway, when there is no
    // volume to hold a bitmap, or when the bitmap loaded.
    if (!options.wholeVolume && !session.withoutVolume && !session.bitmap.IsLoaded()) {
      err << "velmora-cli: the volume's cluster bitmap cannot be read (" << DescribeReaderResult(sofar.bitmapCode)
          << "); every cluster is searched instead.\n";
    }
  };
  callbacks.freeSpace.onProgress = [&progress, &options](const FreeSpaceProgress& searched) {
    progress.Show(FreeSpaceProgressText(options, searched));
  };
  // Without a volume only the content search runs, over the stretch OpenSession kept, with the
  // free-space callbacks alone. Otherwise the full listing runs on the mounted drive.
  if (session.withoutVolume) {
    session.listing = SourceContentRun(*session.device, session.withoutVolume->offset, session.withoutVolume->length,
                                       session.rows)
                          .Run(callbacks.freeSpace);
  } else {
    session.listing = ListingRun(session.drive, session.rows, session.bitmap).Run(ListingOptionsOf(options), callbacks);
  }
  progress.Clear();
  // freeSpace is set only when a free-space pass ran, and its damage is told after the last clear
  // of the progress line.
  if (session.listing.freeSpace) ReportFreeSpaceDamage(*session.listing.freeSpace, WordsOf(options), err);
}

void ReportScanDamage(const ScanOutcome& outcome, std::ostream& err) {
  if (!outcome.unreadableRecords.empty()) {
    const std::size_t count = outcome.unreadableRecords.size();
    // Chooses between "1 MFT record" and "N MFT records", then lists the record ranges.
    err << "velmora-cli: " << count << (count == 1 ? " MFT record" : " MFT records") << " unreadable: "
        << RecordRanges(outcome.unreadableRecords) << '\n';
  }
  if (outcome.cutAtRecord) {
    err << "velmora-cli: MFT cut at record " << *outcome.cutAtRecord << " of " << outcome.totalRecords
        << ": the source ends there; the records before it were read.\n";
  }
  // A lost device takes the place of any other stopping cause: at most one of these two lines is
  // written, each describing the code its own way.
  if (outcome.deviceGone) {
    err << "velmora-cli: the device stopped answering: " << DescribeResult(outcome.code)
        << "; the files found until then are listed.\n";
  } else if (outcome.code != ERROR_SUCCESS) {
    err << "velmora-cli: the scan stopped early: " << DescribeReaderResult(outcome.code) << '\n';
  }
}

}  // namespace velmora::cli

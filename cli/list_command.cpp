/*
 * Implements list. RunList opens the volume session, and ListSession lists it and writes each row
 * that passes --match through RowOutput as TSV or JSON. It then closes with a summary on standard
 * error, in words or as one JSON object. With --owners, the cluster owners are built before output
 * begins and handed to RowOutput as a callback. The summary is printed in every case, and the
 * status is 130 when interrupted, 1 when the listing is not complete, and 0 otherwise.
 */
#include "cli/list_command.h"

#include "cli/row_output.h"
#include "cli/volume_session.h"
#include "ntfs/device_extent.h"
#include "search/cluster_owners.h"
#include "search/name_filter.h"

namespace velmora::cli {

namespace {

// The closing summary on standard error, in plain words.
void SummaryText(const VolumeSession& session, std::size_t listed, std::ostream& err) {
  const ScanOutcome& outcome = session.listing.walk;
  const std::optional<ContentSearchOutcome>& carved = session.listing.carved;
  // With no NTFS volume only the content search ran, so the MFT counts have nothing to report.
  if (session.withoutVolume) {
    err << listed << " files listed, found by their contents (" << (carved ? carved->filesFound : 0)
        << " files found; no NTFS volume was read).\n";
    return;
  }
  err << listed << " deleted files listed; " << outcome.deletedCount << " deleted entries met";
  if (outcome.unusedRecords != 0) err << ", " << outcome.unusedRecords << " never-used MFT records";
  if (outcome.damagedRecords != 0) err << ", " << outcome.damagedRecords << " damaged MFT records";
  // " passed over" is added after the last count printed, as in "12 deleted entries met, 2 damaged
  // MFT records passed over."
  if (outcome.skippedRecords != 0) err << " passed over";
  err << ".\n";
  if (outcome.misnumberedRecords != 0) {
    err << outcome.misnumberedRecords
        << " MFT records carry another entry's number: the MFT's run list places them wrongly, and their files "
           "are not listed.\n";
  }
  if (session.listing.volumeBeyondSource) {
    err << "The source ends before the volume: it holds " << ClustersOnDevice(session.drive) << " of the volume's "
        << session.drive.ClusterCount() << " clusters.\n";
  }
  if (session.listing.filesBeyondEnd != 0) {
    const std::uint64_t count = session.listing.filesBeyondEnd;
    // The wording follows the count: 1 gives "1 file reaches", and 3 gives "3 files reach".
    err << count << (count == 1 ? " file reaches" : " files reach")
        << " beyond the end of the image: their data there is not in it (state beyond_end or partly_beyond_end).\n";
  }
  if (const auto& deep = session.listing.deep) {
    err << deep->rowsAdded << " files found in records outside the MFT (" << deep->recordsFound
        << " records found, " << deep->copiesPassedOver << " of them copies of records listed once).\n";
  }
  if (carved) {
    err << carved->rowsAdded << " files found by their contents (" << carved->repeatsPassedOver
        << " more start where a listed file starts and are not listed again).\n";
  }
}

// The same as one JSON object, for --format json, whose standard output
// stays the array of rows.
void SummaryJson(const VolumeSession& session, std::size_t listed, std::ostream& err) {
  const ScanOutcome& outcome = session.listing.walk;
  // The keys are fixed; unreadable_records becomes an array of record numbers and
  // mft_cut_at_record is null when the MFT was not cut short.
  err << "{\"listed\": " << listed << ", \"deleted_entries\": " << outcome.deletedCount
      << ", \"mft_records\": " << outcome.totalRecords << ", \"never_used_records\": " << outcome.unusedRecords
      << ", \"damaged_records\": " << outcome.damagedRecords
      << ", \"misnumbered_records\": " << outcome.misnumberedRecords << ", \"unreadable_records\": [";
  // A comma and space go before every element but the first, giving for example [4, 9].
  for (std::size_t i = 0; i < outcome.unreadableRecords.size(); ++i) err << (i ? ", " : "") << outcome.unreadableRecords[i];
  err << "], \"mft_cut_at_record\": ";
  if (outcome.cutAtRecord) {
    err << *outcome.cutAtRecord;
  } else {
    err << "null";
  }
  err << ", \"device_gone\": " << (outcome.deviceGone ? "true" : "false") << ", \"backups_used\": [";
  for (std::size_t i = 0; i < session.backupsUsed.size(); ++i) {
    err << (i ? ", " : "") << RowOutput::JsonString(session.backupsUsed[i]);
  }
  err << "], \"volume_beyond_source\": " << (session.listing.volumeBeyondSource ? "true" : "false")
      << ", \"files_beyond_end\": " << session.listing.filesBeyondEnd;
  // The keys for the deep, carve and free-space passes appear only when those passes ran, so a
  // reader of this object must treat them as optional.
  if (const auto& deep = session.listing.deep) {
    err << ", \"found_outside_mft\": " << deep->rowsAdded << ", \"records_found\": " << deep->recordsFound
        << ", \"record_copies\": " << deep->copiesPassedOver;
  }
  if (const auto& carved = session.listing.carved) {
    err << ", \"found_by_contents\": " << carved->rowsAdded << ", \"carved_repeats\": " << carved->repeatsPassedOver
        << ", \"ntfs_volume\": " << (session.withoutVolume ? "false" : "true");
  }
  if (const auto& read = session.listing.freeSpace) {
    err << ", \"bytes_searched\": " << read->bytesDone << ", \"bytes_to_search\": " << read->bytesTotal
        << ", \"unreadable_bytes\": " << read->unreadableBytes;
  }
  err << ", \"complete\": " << (session.listing.Complete() ? "true" : "false") << "}\n";
}

}  // namespace

int RunList(const CliOptions& options, std::ostream& out, std::ostream& err) {
  ProgressLine progress;
  VolumeSession session;
  const int status = OpenSession(options, session, progress, err);
  if (status != kExitOk) return status;
  return ListSession(options, session, progress, out, err);
}

int ListSession(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& out,
                std::ostream& err) {
  ListVolume(options, session, progress, err);
  // The two flags choose the extra columns: origin and offset with --deep or --carve, and end with
  // --carve, as --help describes them.
  RowOutput output(out, options.format, options.deep || options.carve, options.carve);
  // owners is made on every run but filled by Build only for --owners on a real volume; the
  // callback captures it and the session by reference.
  ClusterOwners owners(session.drive, session.rows);
  if (options.owners && !session.withoutVolume) {
    progress.Show("Finding the files that hold overwritten clusters");
    owners.Build();
    progress.Clear();
    output.ShowOwners([&](const FoundRow& row) { return owners.OverwrittenBy(row, session.bitmap); });
  }
  output.Begin();
  std::size_t listed = 0;
  // listed counts only the rows that --match keeps, for the summary.
  for (std::size_t index : FilterRows(session.rows, options.match.value_or(""))) {
    output.Row(session.rows, session.rows[index]);
    ++listed;
  }
  output.End();
  // The rows are flushed before the summary, so standard output is complete before standard error
  // reports on it.
  out.flush();
  if (options.format == OutputFormat::kJson) {
    SummaryJson(session, listed, err);
  } else {
    SummaryText(session, listed, err);
  }
  // The summary was written even for an interrupted listing, so what was found so far is reported
  // before the status 130.
  if (session.listing.Aborted()) return kExitInterrupted;
  // A listing that could not read every record is not the whole answer.
  return session.listing.Complete() ? kExitOk : kExitSomeFailed;
}

}  // namespace velmora::cli

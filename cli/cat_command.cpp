/*
 * Writes one listed deleted file's bytes to standard output. RunCat refuses a terminal, opens and
 * lists the volume through the session, and picks the row whose listed index matches the single
 * --index among the rows that --match keeps. It then hands that row to CatRow. CatRow streams the
 * data chunk by chunk through a writing callback and sorts out the outcome: a reader that has gone
 * ends with status 0, a failed write or read ends with 1, and unreadable sectors give 1 after the
 * bytes have gone out.
 */
#include "cli/cat_command.h"

#include "cli/volume_session.h"
#include "ntfs/reader_result_text.h"
#include "platform/console.h"
#include "recovery/recover_entry.h"
#include "search/name_filter.h"

namespace velmora::cli {

namespace {

// What the sink answers once standard output's reader has gone, and when
// writing to it fails otherwise (their numbers as Windows gives them).
constexpr ResultCode kReaderGone = 109;
constexpr ResultCode kWriteFailed = 29;

}  // namespace

int RunCat(const CliOptions& options, std::FILE* out, std::ostream& err) {
  // --force skips the terminal check. Validate accepts cat only with exactly one --index, which
  // options.indexes.front() below relies on.
  if (!options.force && OutputStreamIsTerminal()) {
    err << "velmora-cli: cat writes a file's bytes, which a terminal does not show; send them into a pipe "
           "(| file -, | head) or a file (> name), or add --force.\n";
    return kExitUsage;
  }
  // Output is set up before any byte is written: binary so the bytes pass unchanged, and closed
  // pipes set aside so that a reader that stops is met in the write callback.
  MakeOutputBinary();
  IgnoreClosedPipes();
  ProgressLine progress;
  VolumeSession session;
  if (const int status = OpenSession(options, session, progress, err); status != kExitOk) return status;
  ListVolume(options, session, progress, err);
  // An interrupted listing ends with 130 before any row is chosen.
  if (session.listing.Aborted()) return kExitInterrupted;
  // The index is looked up only among the rows that --match keeps, through the same FilterRows
  // call that list uses to choose the rows it prints.
  const std::optional<std::size_t> chosen =
      RowOfListedIndex(session.rows, FilterRows(session.rows, options.match.value_or("")), options.indexes.front());
  if (!chosen) {
    err << "velmora-cli: no listed deleted file has the index " << options.indexes.front() << '\n';
    return kExitSomeFailed;
  }
  const int status = CatRow(session.Reader(), session.rows[*chosen], out, err);
  if (status != kExitOk) return status;
  // The bytes are out, but a listing that is not complete still turns the status into 1, as list
  // does.
  return session.listing.Complete() ? kExitOk : kExitSomeFailed;
}

int CatRow(const RowReader& reader, const FoundRow& row, std::FILE* out, std::ostream& err) {
  RowFile file;
  // The entry is described first, so that an entry that cannot be read fails before any byte
  // reaches `out`.
  if (const ResultCode code = reader.Describe(row, file); code != ERROR_SUCCESS) {
    err << "velmora-cli: cannot read the entry: " << DescribeReaderResult(code) << '\n';
    return kExitSomeFailed;
  }
  ReadSummary summary;
  const ResultCode code = reader.ReadData(
      row,
      [out](ByteSpan chunk) {
        // A short fwrite is sorted into the reader having gone or any other write failure, and
        // CatRow recognises either code in what ReadData gives back.
        if (std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size()) return ERROR_SUCCESS;
        return OutputReaderGone() ? kReaderGone : kWriteFailed;
      },
      summary);
  // Flushing is tried only after a whole read, since buffered bytes can still fail to reach the
  // reader at this point.
  const bool flushed = code == ERROR_SUCCESS && std::fflush(out) == 0;
  // A reader that has gone, whether during the writes or at the final flush, counts as a quiet
  // success, as a pipe into head expects.
  if (code == kReaderGone || (!flushed && code == ERROR_SUCCESS && OutputReaderGone())) return kExitOk;
  if (code == kWriteFailed || (code == ERROR_SUCCESS && !flushed)) {
    err << "velmora-cli: cannot write to standard output\n";
    return kExitSomeFailed;
  }
  // Only read failures get here; ReadFailureReason words them with the summary of what was read.
  if (code != ERROR_SUCCESS) {
    err << "velmora-cli: cannot read the data: " << ReadFailureReason(code, summary) << '\n';
    return kExitSomeFailed;
  }
  // The read succeeded, but some sectors could not be read; the bytes have gone out all the same,
  // and the status reports the gap.
  if (summary.unreadableBytes != 0) {
    err << "velmora-cli: " << PartialReason(summary) << '\n';
    return kExitSomeFailed;
  }
  return kExitOk;
}

}  // namespace velmora::cli

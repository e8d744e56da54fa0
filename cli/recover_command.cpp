#include "cli/recover_command.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "cli/row_output.h"
#include "cli/volume_session.h"
#include "devices/byte_size_text.h"
#include "platform/interrupt_cleanup.h"
#include "platform/result_text.h"
#include "platform/utf8_path.h"
#include "recovery/output_folder.h"
#include "recovery/output_guard.h"
#include "recovery/recovery_pass.h"
#include "search/name_filter.h"

namespace velmora::cli {

namespace {

void ReportFailure(std::ostream& out, const std::string& name, const std::string& reason) {
  out << "failed\t" << RowOutput::TsvField(name) << '\t' << RowOutput::TsvField(reason) << '\n';
}

// What a written file holds of other files, when it does: "partly
// overwritten (60% recoverable)"; empty for an intact file.
std::string OverwrittenNote(const Recoverability& recoverability) {
  const std::string share = " (" + std::to_string(recoverability.percent) + "% recoverable)";
  switch (recoverability.state) {
    case RecoverabilityState::kPartial: return "partly overwritten" + share;
    case RecoverabilityState::kOverwritten: return "overwritten" + share;
    default: return {};
  }
}

// One line per file, out at once: an interrupted run still tells what it wrote.
void ReportOutcome(std::ostream& out, const RecoveryItem& item, const RecoveryOutcome& outcome,
                   const Recoverability& recoverability) {
  const std::string note = OverwrittenNote(recoverability);
  switch (outcome.State()) {
    case RecoveryState::kWritten:
      out << "written\t" << RowOutput::TsvField(PathToUtf8(outcome.path));
      if (!note.empty()) out << '\t' << note;
      out << '\n';
      break;
    case RecoveryState::kPartial:
      out << "partial\t" << RowOutput::TsvField(PathToUtf8(outcome.path)) << '\t' << RowOutput::TsvField(outcome.reason)
          << (note.empty() ? "" : "; ") << note << '\n';
      break;
    case RecoveryState::kFailed:
      ReportFailure(out, item.Name(), outcome.reason);
      break;
  }
  out.flush();
}

std::string CountLine(const RecoveryTally& tally) {
  std::string line = std::to_string(tally.written) + (tally.written == 1 ? " file written, " : " files written, ");
  if (tally.partial != 0) line += std::to_string(tally.partial) + " partial, ";
  return line + std::to_string(tally.failed) + " failed.";
}

// The listed rows that the options choose: all that match, or those named by
// index. An index that names no listed row is a failure of its own.
// `recoverability` gets each chosen row's, in the same order.
std::vector<RecoveryItem> ChooseItems(const CliOptions& options, const RowStore& rows, std::ostream& out,
                                      RecoveryTally& tally, std::vector<Recoverability>& recoverability) {
  std::vector<std::size_t> chosen = FilterRows(rows, options.match.value_or(""));
  if (!options.all) {
    std::vector<std::size_t> picked;
    for (std::uint64_t index : std::set<std::uint64_t>(options.indexes.begin(), options.indexes.end())) {
      const std::optional<std::size_t> match = RowOfListedIndex(rows, chosen, index);
      if (!match) {
        const std::string reason = "no listed deleted file has this index";
        ReportFailure(out, std::to_string(index), reason);
        tally.NoteFailure(std::to_string(index), reason);
      } else {
        picked.push_back(*match);
      }
    }
    chosen = std::move(picked);
  }
  std::vector<RecoveryItem> items;
  items.reserve(chosen.size());
  for (std::size_t index : chosen) {
    items.emplace_back(rows[index], rows.Folder(rows[index].folderId));
    recoverability.push_back(rows[index].recoverability);
  }
  return items;
}

// One line per file on `out`, the file in progress on the progress line.
RecoveryCallbacks ReportingCallbacks(ProgressLine& progress, std::ostream& out,
                                     const std::vector<Recoverability>& recoverability, const RecoveryTally& tally) {
  const std::size_t count = recoverability.size();
  RecoveryCallbacks callbacks;
  callbacks.onStart = [&progress, &tally, count](std::size_t position, const RecoveryItem& item) {
    // An interrupt during this file still tells what the files before it came to.
    InterruptCleanup::SetLastWords(CountLine(tally) + '\n');
    progress.Show("Recovering " + std::to_string(position) + "/" + std::to_string(count) + "  " + item.Name());
  };
  callbacks.onData = [&progress, count](std::size_t position, const RecoveryItem& item, std::uint64_t bytesRead) {
    progress.Show("Recovering " + std::to_string(position) + "/" + std::to_string(count) + "  " + item.Name() + "  " +
                  FormatByteSize(bytesRead));
  };
  callbacks.onDone = [&progress, &out, &recoverability](std::size_t position, const RecoveryItem& item,
                                                       const RecoveryOutcome& outcome) {
    progress.Clear();
    // `position` counts from 1.
    const bool known = position >= 1 && position <= recoverability.size();
    ReportOutcome(out, item, outcome, known ? recoverability[position - 1] : Recoverability{});
    return true;
  };
  return callbacks;
}

// The deepest part of `folder` that exists: the folder itself, or the one
// that recover would create it in.
std::filesystem::path NearestExisting(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path at = std::filesystem::absolute(folder, error);
  while (!std::filesystem::exists(at, error) && at.has_relative_path()) at = at.parent_path();
  return at;
}

}  // namespace

int RunRecover(const CliOptions& options, std::ostream& out, std::ostream& err) {
  // A file where the folder should be is refused before anything is read.
  const std::filesystem::path outputDir = PathFromUtf8(options.outputDir);
  const std::filesystem::path existing = NearestExisting(outputDir);
  if (std::error_code error; !std::filesystem::is_directory(existing, error)) {
    err << "velmora-cli: cannot use the output folder " << options.outputDir << ": " << PathToUtf8(existing)
        << " is a file, not a folder\n";
    return kExitSomeFailed;
  }
  ProgressLine progress;
  VolumeSession session;
  const int status = OpenSession(options, session, progress, err);
  if (status != kExitOk) return status;
  if (!options.force && OutputLiesOnSource(existing, *session.device)) {
    err << "velmora-cli: " << options.outputDir << " lies on the disk being read; writing there can overwrite "
        << "the very files being recovered. Choose a folder on another disk, or add --force.\n";
    return kExitUsage;
  }
  // Created only now that the source has opened, and before the long scan:
  // a bad source leaves no empty folder behind, and a scan never ends in
  // "cannot write there".
  OutputFolder folder;
  if (const ResultCode code = folder.Open(outputDir, true); code != ERROR_SUCCESS) {
    err << "velmora-cli: cannot use the output folder " << options.outputDir << ": " << DescribeResult(code) << '\n';
    return kExitSomeFailed;
  }
  folder.KeepFolders(options.keepFolders);
  ListVolume(options, session, progress, err);
  // Indexes past the MFT's name found rows, which only a whole search numbers alike.
  if (session.listing.Aborted()) {
    err << "velmora-cli: nothing was recovered.\n";
    return kExitInterrupted;
  }

  RecoveryTally tally;
  std::vector<Recoverability> recoverability;
  const std::vector<RecoveryItem> items = ChooseItems(options, session.rows, out, tally, recoverability);
  {
    // An interrupt in the middle of a file removes that file.
    const InterruptCleanup cleanup;
    folder.SetTemporaryFileHooks({InterruptCleanup::Arm, InterruptCleanup::Disarm});
    RecoverEntries(session.Reader(), folder, items, ReportingCallbacks(progress, out, recoverability, tally), tally);
    folder.SetTemporaryFileHooks({});
  }
  out << CountLine(tally) << '\n';
  if (tally.end == RecoveryEnd::kDeviceGone) {
    err << "velmora-cli: the source stopped answering; " << tally.notAttempted
        << (tally.notAttempted == 1 ? " file was" : " files were") << " not attempted.\n";
  }
  const bool whole = tally.failed == 0 && tally.partial == 0 && tally.notAttempted == 0;
  return whole && session.listing.Complete() ? kExitOk : kExitSomeFailed;
}

}  // namespace velmora::cli

#include "cli/recover_command.h"

#include <algorithm>
#include <set>

#include "cli/row_output.h"
#include "cli/volume_session.h"
#include "recovery/output_folder.h"
#include "recovery/output_guard.h"
#include "platform/result_text.h"
#include "platform/utf8_path.h"
#include "recovery/recover_entry.h"
#include "search/name_filter.h"

namespace velmora::cli {

namespace {

struct Tally {
  std::size_t written = 0;
  std::size_t failed = 0;
};

void ReportFailure(std::ostream& out, Tally& tally, const std::string& name, const std::string& reason) {
  out << "failed\t" << RowOutput::TsvField(name) << '\t' << RowOutput::TsvField(reason) << '\n';
  ++tally.failed;
}

}  // namespace

int RunRecover(const CliOptions& options, std::ostream& out, std::ostream& err) {
  // The output folder first: a long scan should not end in "cannot write there".
  const std::filesystem::path outputDir = PathFromUtf8(options.outputDir);
  OutputFolder folder;
  if (const ResultCode code = folder.Open(outputDir, true); code != ERROR_SUCCESS) {
    err << "velmora-cli: cannot use the output folder " << options.outputDir << ": " << DescribeResult(code) << '\n';
    return kExitSomeFailed;
  }
  ProgressLine progress;
  VolumeSession session;
  const int status = OpenSession(options, session, progress, err);
  if (status != kExitOk) return status;
  if (!options.force && OutputLiesOnSource(outputDir, *session.device)) {
    err << "velmora-cli: " << options.outputDir << " lies on the disk being read; writing there can overwrite "
        << "the very files being recovered. Choose a folder on another disk, or add --force.\n";
    return kExitSomeFailed;
  }
  ScanSession(session, progress, err);

  std::vector<std::size_t> chosen = FilterRows(session.rows, options.match.value_or(""));
  Tally tally;
  if (!options.all) {
    std::vector<std::size_t> picked;
    for (std::uint64_t index : std::set<std::uint64_t>(options.indexes.begin(), options.indexes.end())) {
      const auto match = std::ranges::find_if(chosen, [&](std::size_t i) { return session.rows[i].WalkIndex() == index; });
      if (match == chosen.end()) {
        ReportFailure(out, tally, std::to_string(index), "no listed deleted file has this index");
      } else {
        picked.push_back(*match);
      }
    }
    chosen = std::move(picked);
  }
  std::size_t done = 0;
  for (std::size_t index : chosen) {
    const FoundRow& row = session.rows[index];
    progress.Show("Recovering " + std::to_string(++done) + "/" + std::to_string(chosen.size()) + "  " + row.fileName);
    const RecoveryOutcome outcome = RecoverEntry(session.drive, row.entryNumber, folder);
    progress.Clear();
    if (outcome.Written()) {
      out << "written\t" << RowOutput::TsvField(PathToUtf8(outcome.path)) << '\n';
      ++tally.written;
    } else {
      ReportFailure(out, tally, row.fileName, outcome.reason);
    }
  }
  out << tally.written << " files written, " << tally.failed << " failed.\n";
  return tally.failed == 0 && session.outcome.code == ERROR_SUCCESS ? kExitOk : kExitSomeFailed;
}

}  // namespace velmora::cli

#include "cli/list_command.h"

#include "cli/row_output.h"
#include "cli/volume_session.h"
#include "search/name_filter.h"

namespace velmora::cli {

int RunList(const CliOptions& options, std::ostream& out, std::ostream& err) {
  ProgressLine progress;
  VolumeSession session;
  const int status = OpenSession(options, session, progress, err);
  if (status != kExitOk) return status;
  ScanSession(session, progress, err);
  RowOutput output(out, options.format);
  output.Begin();
  std::size_t listed = 0;
  for (std::size_t index : FilterRows(session.rows, options.match.value_or(""))) {
    output.Row(session.rows, session.rows[index]);
    ++listed;
  }
  output.End();
  out.flush();
  err << listed << " deleted files listed; " << session.outcome.deletedCount << " deleted entries met";
  if (session.outcome.skippedRecords != 0) {
    err << ", " << session.outcome.skippedRecords << " unused or damaged MFT records passed over";
  }
  err << ".\n";
  return session.outcome.code == ERROR_SUCCESS ? kExitOk : kExitSomeFailed;
}

}  // namespace velmora::cli

#pragma once
#include <ostream>

#include "cli/cli_options.h"
#include "cli/progress_line.h"
#include "cli/volume_session.h"

namespace velmora::cli {

// velmora-cli list: the deleted files of the volume, after --match, in walk order.
int RunList(const CliOptions& options, std::ostream& out, std::ostream& err);

// The part of it after the volume is mounted: scans `session`, prints its
// rows and the summary, and gives the exit status.
int ListSession(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& out,
                std::ostream& err);

}  // namespace velmora::cli

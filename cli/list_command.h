#pragma once
#include <ostream>

#include "cli/cli_options.h"

namespace velmora::cli {

// velmora-cli list: the deleted files of the volume, after --match, in walk order.
int RunList(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace velmora::cli

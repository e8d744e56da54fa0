#pragma once
#include <ostream>

#include "cli/cli_options.h"

namespace velmora::cli {

// velmora-cli recover: writes the chosen deleted files into the output folder.
int RunRecover(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace velmora::cli

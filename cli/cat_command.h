#pragma once
#include <cstdio>
#include <ostream>

#include "cli/cli_options.h"

namespace velmora::cli {

// velmora-cli cat: writes the bytes of the listed row with --index to `out`
// (standard output), exactly the bytes that recover writes for it, for a
// pipe into `head`, `file` or a picture viewer. Refuses a terminal unless
// --force; a reader that stops reading ends it quietly.
int RunCat(const CliOptions& options, std::FILE* out, std::ostream& err);

}  // namespace velmora::cli

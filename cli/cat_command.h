#pragma once
#include <cstdio>
#include <ostream>

#include "cli/cli_options.h"
#include "search/row_reader.h"

namespace velmora::cli {

// velmora-cli cat: writes the bytes of the listed row with --index to `out`
// (standard output), exactly the bytes that recover writes for it, for a
// pipe into `head`, `file` or a picture viewer. Refuses a terminal unless
// --force; a reader that stops reading ends it quietly.
int RunCat(const CliOptions& options, std::FILE* out, std::ostream& err);

// The part of it after the row is chosen: writes the bytes of `row` read
// through `reader` to `out`, and gives the exit status, having said on
// `err` what failed.
int CatRow(const RowReader& reader, const FoundRow& row, std::FILE* out, std::ostream& err);

}  // namespace velmora::cli

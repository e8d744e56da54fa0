#pragma once
#include <atomic>
#include <ostream>

#include "cli/cli_options.h"

namespace velmora::cli {

// velmora-cli partitions SOURCE --search [--deep]: searches the whole disk
// behind SOURCE for NTFS volumes, those no partition entry points at among
// them, and prints one line per volume: title, start sector, sector count,
// whether a partition entry points at it ("yes"/"no"), which boot sector
// found it ("boot", "backup" or "both") and its label, separated by tabs.
// `abortRequested`, when set, ends the search early; the volumes found so
// far are still printed. Ctrl-C sets it when the program runs it (see InterruptFlag).
// Exit status: kExitOk, kExitSourceFailed when nothing was found on the
// whole disk, kExitInterrupted when stopped, kExitSomeFailed when the disk
// went away.
int RunPartitionSearch(const CliOptions& options, const std::atomic<bool>& abortRequested, std::ostream& out,
                       std::ostream& err);

}  // namespace velmora::cli

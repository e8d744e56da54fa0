#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

// The exit statuses of velmora-cli.
enum ExitStatus : int {
  kExitOk = 0,           // everything asked for was done
  kExitSomeFailed = 1,   // some entry (or the output folder) failed
  kExitUsage = 2,        // the command line was wrong, or asks to write onto the source without --force
  kExitSourceFailed = 3,  // the source cannot be opened or holds no NTFS volume
  kExitInterrupted = 130  // stopped by Ctrl-C (128 + SIGINT), after reporting what was done
};

enum class OutputFormat { kTsv, kJson };

struct CliOptions {
  std::string command;  // "list", "recover", "drives", "partitions", "help"
  std::string source;
  std::uint64_t startSector = 0;
  bool startGiven = false;  // --start was on the command line, even as 0
  std::optional<unsigned> partition;
  std::optional<std::string> match;
  OutputFormat format = OutputFormat::kTsv;
  std::string outputDir;
  bool all = false;
  std::vector<std::uint64_t> indexes;
  bool force = false;
  bool keepFolders = false;  // recover: each file under its folder path
  unsigned runPauseMs = 0;
  // partitions: search the whole disk for volumes (every sector with deep).
  // list and recover: with deep, also the records found outside the MFT,
  // in the free clusters or, with wholeVolume, in all of them.
  bool search = false;
  bool deep = false;
  // list and recover: also search the free clusters (with wholeVolume, all
  // of them; on a source with no NTFS volume, all of it) for files by their
  // contents.
  bool carve = false;
  bool wholeVolume = false;
  // list: name the live file holding each taken file's clusters.
  bool owners = false;
  // list and recover: measure recoverability (off only to time the listing without it).
  bool recoverability = true;
};

// Parses the arguments after the program name. On a usage error the result
// is empty and `error` says what is wrong.
std::optional<CliOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// The text of --help.
std::string UsageText();

}  // namespace velmora::cli

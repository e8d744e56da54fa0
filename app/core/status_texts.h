#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/core/scan_report.h"
#include "recovery/recovery_pass.h"

namespace velmora {

// What the window shows once a pass has ended: the caption of the panel above
// the list, a line in plain words beside the status bar's two panels, and
// the panels themselves where the pass has something to put there. Each
// pass's outcome has one function below that gives the texts true of it; a
// new way for a pass to end is a new case there, with its own test.
struct StatusTexts {
  std::string completion;  // PanelAllFile's caption
  std::string message;     // beside the panels; empty clears the line
  std::optional<std::string> panel0;  // nothing: the panel keeps its text
  std::optional<std::string> panel1;
};

// How much of the master list the name filter of step 5 lets through.
struct ListFilter {
  std::string fragment;  // as typed in the search box
  std::size_t shown = 0;
  std::size_t total = 0;  // rows in the master list
};

// "n of m files hidden ...", or empty when the fragment filters nothing.
std::string FilterNote(const ListFilter& filter);

// The end of a scan worker's pass ("Making system list").
struct ScanPassOutcome {
  enum class Ending {
    kListed,        // the walk reached the end of the MFT
    kAborted,       // "Abort list-making" stopped the walk
    kStoppedEarly,  // a read ended the walk; what was found until then is listed
    kNoFileSystem,  // no file system was chosen in step 2: nothing was read
    kNotOpened,     // the volume could not be opened or mounted: nothing is listed
  };
  Ending ending = Ending::kListed;
  std::string problem;  // plain words for kNotOpened
  ScanReport walk;      // what the walk met, for the endings that list
  ListFilter filter;    // the list as filled, for the endings that list
};
StatusTexts ScanStatus(const ScanPassOutcome& outcome);

// Where more files may be found, said after a scan that listed none and when
// no NTFS file system is found on a disk.
inline constexpr const char* kEmptyListHint =
    "No deleted files are listed. More may be found: tick \"Also search the free space for older file records "
    "(slow)\" or \"Also search the free space for files by their contents (slow)\" under step 3 and make the list "
    "again, or choose \"Search for lost volumes\u2026\" in step 2.";
inline constexpr const char* kNoFileSystemHint =
    "Choose \"Search for lost volumes\u2026\" in step 2 to find volumes that no partition entry points at.";
// The caption when "Abort list-making" stopped the free-space search after
// the MFT's files were listed.
inline constexpr const char* kFreeSpaceAbortedCaption =
    "List of the MFT's files done; the search of the free space was aborted.";

// The end of a name search ("Search in names").
StatusTexts SearchStatus(const ListFilter& filter);

// The end of a recovery worker's pass ("Restoring selected files in the
// selected directory"): what the window knew when it began, and the pass's
// tally.
struct RecoveryPassOutcome {
  std::size_t rowsInList = 0;  // rows of the result list when the pass began
  bool listMade = false;       // a scan has listed a volume that is still open
  std::size_t ticked = 0;
  RecoveryTally tally;  // end kAborted: "Abort list-making" stopped it after a file
  // Files written (whole or partial) whose clusters other files had taken,
  // in part or wholly: they hold those files' bytes there.
  std::size_t partlyOverwritten = 0;
  std::size_t overwritten = 0;
  // Files written, partly or wholly in clusters that the volume marks in
  // use but that no live file holds (a volume not cleanly unmounted): not
  // counted above.
  std::size_t partlyMarkedInUse = 0;
  std::size_t markedInUse = 0;

  bool Aborted() const { return tally.end == RecoveryEnd::kAborted; }
  // The source disk vanished: the files after the one it cut off were not tried.
  bool DiskGone() const { return tally.end == RecoveryEnd::kDeviceGone; }
  std::size_t NotAttempted() const { return ticked - tally.written - tally.partial - tally.failed; }
};
StatusTexts RecoveryStatus(const RecoveryPassOutcome& outcome);
// The text of the message box that a failed file calls for; empty when every
// attempted file was written.
std::string RecoveryFailureReport(const RecoveryPassOutcome& outcome);

}  // namespace velmora

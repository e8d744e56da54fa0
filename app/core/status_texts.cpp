/*
 * Turns the end of each pass into the words the window shows, building sentences from counts and
 * joining the non-empty ones with a blank. ScanStatus, SearchStatus and RecoveryStatus each give a
 * whole StatusTexts, and RecoveryFailureReport gives the separate message box text. FilterNote is
 * shared by the scan and search texts.
 */
#include "app/core/status_texts.h"

#include <algorithm>

namespace velmora {

namespace {

// Joins the non-empty parts with a blank.
std::string Sentences(std::initializer_list<std::string> parts) {
  std::string joined;
  for (const std::string& part : parts) {
    // Empty parts add neither text nor blank: {"A.", "", "B."} gives "A. B.".
    if (part.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += part;
  }
  return joined;
}

// A fragment of blanks and control characters only lets every name through.
bool FiltersNothing(const std::string& fragment) {
  // Any byte at or below 0x20 counts, and an empty fragment filters nothing too, since all_of is
  // true over no bytes.
  return std::all_of(fragment.begin(), fragment.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

std::string Files(std::size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

// "Of the files written, 1 partly overwritten and 2 overwritten" and then
// `why`; empty when both counts are 0.
std::string OverwrittenSentence(std::size_t partly, std::size_t wholly, const char* why) {
  // For partly 1 and wholly 0 this gives "Of the files written, 1 partly overwritten" followed by
  // `why`, which brings its own colon.
  if (partly + wholly == 0) return {};
  std::string note = "Of the files written, ";
  if (partly != 0) note += std::to_string(partly) + " partly overwritten";
  if (partly != 0 && wholly != 0) note += " and ";
  if (wholly != 0) note += std::to_string(wholly) + " overwritten";
  return note + why;
}

// Which written files hold other files' bytes, and which lie in clusters
// that the volume only marks in use; empty when none does.
std::string OverwrittenNote(const RecoveryPassOutcome& outcome) {
  return Sentences({OverwrittenSentence(outcome.partlyOverwritten, outcome.overwritten,
                                        ": other files now use their clusters, whose bytes they hold."),
                    OverwrittenSentence(outcome.partlyMarkedInUse, outcome.markedInUse,
                                        ": the volume marks their clusters in use, though no file on it holds them.")});
}

std::string RecoverySummary(const RecoveryPassOutcome& outcome) {
  const RecoveryTally& tally = outcome.tally;
  // For written 3, partial 1, failed 2 this gives "3 files written, 1 partial (zeros where the
  // disk could not be read), 2 failed.".
  std::string summary = Files(tally.written) + " written, ";
  if (tally.partial != 0) summary += std::to_string(tally.partial) + " partial (zeros where the disk could not be read), ";
  summary += std::to_string(tally.failed) + " failed.";
  // NotAttempted is ticked minus written, partial and failed, so this sentence appears only when
  // some ticked files were never tried.
  if (outcome.Aborted() && outcome.NotAttempted() > 0) {
    summary += " Stopped: " + std::to_string(outcome.NotAttempted()) + " not restored.";
  }
  if (outcome.DiskGone()) {
    summary += " The disk stopped answering: " + std::to_string(outcome.NotAttempted()) + " not attempted.";
  }
  if (!tally.firstFailures.empty()) summary += " First failure: " + tally.firstFailures.front().Text() + ".";
  return Sentences({summary, OverwrittenNote(outcome)});
}

std::string NothingTickedMessage(const RecoveryPassOutcome& outcome) {
  // The checks run from the earliest missing step to the latest, so the message names the first
  // thing left to do.
  if (!outcome.listMade) return "There is no list yet: make the list of deleted files first (step 3).";
  if (outcome.rowsInList == 0) return "The list is empty: there is nothing to restore.";
  return "No file is ticked: tick the files to restore in the list first.";
}

std::string RecoveryCompletion(const RecoveryPassOutcome& outcome) {
  const RecoveryTally& tally = outcome.tally;
  if (outcome.Aborted()) return "Recovery stopped.";
  if (outcome.DiskGone()) return "Recovery stopped: the disk stopped answering.";
  // With failures, whether anything came out at all picks the caption: 0 written and 0 partial
  // gives "Recovery failed.".
  if (tally.failed != 0) {
    return tally.written + tally.partial == 0 ? "Recovery failed." : "Recovery completed with failures.";
  }
  return tally.partial == 0 ? "Recovery completed." : "Recovery completed with partial files.";
}

}  // namespace

std::string FilterNote(const ListFilter& filter) {
  // The note is also dropped when the master list is empty, since nothing can be hidden then.
  if (FiltersNothing(filter.fragment) || filter.total == 0) return {};
  // For total 10, shown 3 and fragment "doc" this gives "7 of 10 files hidden: the list shows only
  // names containing "doc".".
  return std::to_string(filter.total - filter.shown) + " of " + Files(filter.total) +
         " hidden: the list shows only names containing \"" + filter.fragment + "\".";
}

StatusTexts ScanStatus(const ScanPassOutcome& outcome) {
  using Ending = ScanPassOutcome::Ending;
  switch (outcome.ending) {
    case Ending::kListed:
    case Ending::kStoppedEarly:
      // Both endings that ran through read the same; the empty-list hint is added only when
      // nothing at all was listed.
      return {outcome.walk.caption,
              Sentences({outcome.walk.message, FilterNote(outcome.filter),
                         outcome.filter.total == 0 ? kEmptyListHint : ""}),
              {},
              {}};
    case Ending::kAborted:
      return {outcome.walk.caption,
              Sentences({"Aborted: only the files found until then are listed.", outcome.walk.message,
                         FilterNote(outcome.filter)}),
              {},
              {}};
    case Ending::kNoFileSystem:
      return {"No list made.", "Choose a file system in step 2 first.", {}, {}};
    case Ending::kNotOpened:
      return {"No list made.", outcome.problem, {}, {}};
  }
  return {};
}

StatusTexts SearchStatus(const ListFilter& filter) { return {"Searching completed.", FilterNote(filter), {}, {}}; }

StatusTexts RecoveryStatus(const RecoveryPassOutcome& outcome) {
  // With nothing ticked both panels are set. Otherwise panel0 keeps its text and panel1 gets the
  // count of files restored.
  if (outcome.ticked == 0) {
    return {"Nothing restored.", NothingTickedMessage(outcome), "Element has not been selected ", "..."};
  }
  // Partial files are recovered files too, kept at their full size.
  return {RecoveryCompletion(outcome), RecoverySummary(outcome), std::nullopt,
          std::to_string(outcome.tally.written + outcome.tally.partial)};
}

std::string RecoveryFailureReport(const RecoveryPassOutcome& outcome) {
  const RecoveryTally& tally = outcome.tally;
  // No text when nothing failed, so the caller can skip the message box.
  if (tally.failed == 0) return {};
  // For ticked 5, failed 2 and written 3 this starts "2 of 5 files could not be restored; 3
  // written.".
  std::string report = std::to_string(tally.failed) + " of " + Files(outcome.ticked) + " could not be restored; " +
                       std::to_string(tally.written) + " written";
  if (tally.partial != 0) report += ", " + std::to_string(tally.partial) + " partial";
  report += ".\n";
  for (const RecoveryFailure& failure : tally.firstFailures) report += "\n" + failure.Text();
  // firstFailures may hold fewer entries than there are failures; the rest are only counted, so 7
  // failed with 5 listed adds "(and 2 more)".
  if (tally.failed > tally.firstFailures.size()) {
    report += "\n(and " + std::to_string(tally.failed - tally.firstFailures.size()) + " more)";
  }
  return report;
}

}  // namespace velmora

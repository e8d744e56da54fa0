/*
 * Turns the outcome of an MFT walk into a caption and a message for the window. Caption picks one
 * line by priority: aborted, device gone, error, MFT cut short, unreadable records, clean.
 * DescribeScanEnd then joins sentences with single blanks: the backups used, why the scan stopped,
 * the cut, the unreadable record ranges and the counts of damaged, misnumbered and never-used
 * records.
 */
#include "app/core/scan_report.h"

#include <cctype>

#include "ntfs/reader_result_text.h"
#include "platform/result_text.h"
#include "search/scan_texts.h"

namespace velmora {

namespace {

// A status bar has room for a few record numbers, not for thousands.
constexpr std::size_t kShownRanges = 12;

// Only the first matching case is told; an aborted walk with unreadable records gets the abort
// caption alone.
std::string Caption(const ScanOutcome& outcome, std::size_t rowsFound) {
  const std::string found = std::to_string(rowsFound) + " files found.";
  if (outcome.aborted) return "List-making aborted: " + found;
  if (outcome.deviceGone) return "List-making stopped, the disk stopped answering: " + found;
  if (outcome.code != ERROR_SUCCESS) return "List-making stopped early: " + found;
  if (outcome.cutAtRecord) {
    return "List of the files done as far as the MFT goes: cut at record " + std::to_string(*outcome.cutAtRecord) +
           " of " + std::to_string(outcome.totalRecords) + ".";
  }
  if (!outcome.unreadableRecords.empty()) {
    return "List of the files done, " + std::to_string(outcome.unreadableRecords.size()) + " records unreadable.";
  }
  return "List of the files done.";
}

// A blank is added only between sentences, never before the first.
void Add(std::string& message, const std::string& sentence) {
  if (!message.empty()) message += ' ';
  message += sentence;
}

}  // namespace

ScanReport DescribeScanEnd(const ScanOutcome& outcome, std::size_t rowsFound, const std::string& diskPath,
                           const std::vector<std::string>& backupsUsed) {
  ScanReport report;
  report.caption = Caption(outcome, rowsFound);
  std::string& message = report.message;
  for (const std::string& backup : backupsUsed) {
    std::string sentence = backup + ".";
    // The first letter is capitalized: "used $MFTMirr" becomes "Used $MFTMirr.".
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    Add(message, sentence);
  }
  // A vanished device is described with DescribeResult and any other error with
  // DescribeReaderResult; only one of the two sentences is ever added.
  if (outcome.deviceGone) {
    Add(message, "The disk " + diskPath + " stopped answering: " + DescribeResult(outcome.code) +
                     ". The files found until then are listed.");
  } else if (outcome.code != ERROR_SUCCESS) {
    // The volume stays mounted: the files listed so far can still be restored.
    Add(message, "The scan of " + diskPath + " stopped early: " + DescribeReaderResult(outcome.code) +
                     ". The files found until then are listed.");
  }
  if (outcome.cutAtRecord) {
    Add(message, "MFT cut at record " + std::to_string(*outcome.cutAtRecord) + " of " +
                     std::to_string(outcome.totalRecords) + ": the source ends there.");
  }
  if (!outcome.unreadableRecords.empty()) {
    Add(message, std::to_string(outcome.unreadableRecords.size()) +
                     " MFT records unreadable: " + RecordRanges(outcome.unreadableRecords, kShownRanges) + ".");
  }
  if (outcome.damagedRecords > 0) {
    Add(message, std::to_string(outcome.damagedRecords) + " damaged MFT records were passed over.");
  }
  if (outcome.misnumberedRecords > 0) {
    Add(message, std::to_string(outcome.misnumberedRecords) +
                     " MFT records carry another entry's number: the MFT's run list places them wrongly.");
  }
  if (outcome.unusedRecords > 0) {
    Add(message, std::to_string(outcome.unusedRecords) + " never-used MFT records were passed over.");
  }
  return report;
}

}  // namespace velmora

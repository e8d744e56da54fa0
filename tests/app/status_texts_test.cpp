// The texts the window ends each pass with: every way a pass can end has
// the texts that are true of it.
#include "app/core/status_texts.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Ending = ScanPassOutcome::Ending;

ListFilter Filter(const std::string& fragment, std::size_t shown, std::size_t total) {
  // Shown is the number of rows left visible and total is the number in the whole list.
  return ListFilter{fragment, shown, total};
}

TEST(StatusTexts, AFilteredListSaysHowManyRowsItHides) {
  // A fragment that is empty or only blanks gives no note, and so does an empty list. Hidden rows
  // are total minus shown, so 40 - 3 = 37. The fragment is quoted with its leading blank, "0 of"
  // is still said when nothing is hidden, and a total of 1 makes "file" singular.
  const std::pair<ListFilter, std::string> cases[] = {
      {Filter("", 40, 40), ""},
      {Filter(" \t", 40, 40), ""},
      {Filter("zzz", 0, 40), "40 of 40 files hidden: the list shows only names containing \"zzz\"."},
      {Filter(" doc", 3, 40), "37 of 40 files hidden: the list shows only names containing \" doc\"."},
      {Filter(".txt", 40, 40), "0 of 40 files hidden: the list shows only names containing \".txt\"."},
      {Filter("x", 0, 1), "1 of 1 file hidden: the list shows only names containing \"x\"."},
      {Filter("x", 0, 0), ""},
  };
  for (const auto& [filter, note] : cases) EXPECT_EQ(FilterNote(filter), note) << filter.fragment;
  // A search always ends "Searching completed." and says only what the filter note says.
  EXPECT_EQ(SearchStatus(Filter("zzz", 0, 2)).completion, "Searching completed.");
  EXPECT_EQ(SearchStatus(Filter("zzz", 0, 2)).message, FilterNote(Filter("zzz", 0, 2)));
}

TEST(StatusTexts, EachEndOfAScanHasItsOwnCompletion) {
  const ScanReport clean{"List of the files done.", ""};
  const ScanReport damaged{"List of the files done, 2 records unreadable.", "2 MFT records unreadable: 7, 9."};
  const ScanReport aborted{"List-making aborted: 3 files found.", ""};
  struct Case {
    Ending ending;
    std::string problem;
    ScanReport walk;
    ListFilter filter;
    std::string completion;
    std::string message;
  };
  // For kListed, the completion is the walk's caption, and the message is the walk's message
  // followed by the filter note, joined by a blank. For kAborted, a fixed message replaces the
  // walk's. An empty list with no filter gets kEmptyListHint. kNoFileSystem and kNotOpened both
  // end "No list made."; kNotOpened shows the problem text as given.
  const Case cases[] = {
      {Ending::kListed, "", clean, Filter("", 5, 5), "List of the files done.", ""},
      {Ending::kListed, "", damaged, Filter("a", 1, 5), "List of the files done, 2 records unreadable.",
       "2 MFT records unreadable: 7, 9. 4 of 5 files hidden: the list shows only names containing \"a\"."},
      {Ending::kAborted, "", aborted, Filter("", 3, 3), "List-making aborted: 3 files found.",
       "Aborted: only the files found until then are listed."},
      // An empty list points at the searches that may find more.
      {Ending::kListed, "", clean, Filter("", 0, 0), "List of the files done.", kEmptyListHint},
      {Ending::kNoFileSystem, "", ScanReport{"", ""}, Filter("", 0, 0), "No list made.",
       "Choose a file system in step 2 first."},
      {Ending::kNotOpened, "Cannot open d.img: no such file or device.", ScanReport{"", ""}, Filter("", 0, 0),
       "No list made.",
       "Cannot open d.img: no such file or device."},
  };
  for (const Case& c : cases) {
    const StatusTexts texts = ScanStatus({c.ending, c.problem, c.walk, c.filter});
    EXPECT_EQ(texts.completion, c.completion) << c.message;
    EXPECT_EQ(texts.message, c.message);
    // The scan's counts stay as the fill left them.
    EXPECT_FALSE(texts.panel0 || texts.panel1);
  }
}

// Builds a finished restore over a list of 10 rows. The failures are named f0, f1, and so on, all
// with the same reason. stopped overrides end with kAborted.
RecoveryPassOutcome Recovery(std::size_t ticked, std::size_t written, std::size_t failed, bool stopped = false,
                             std::size_t partial = 0, RecoveryEnd end = RecoveryEnd::kAllDone) {
  RecoveryPassOutcome outcome;
  outcome.listMade = true;
  outcome.rowsInList = 10;
  outcome.ticked = ticked;
  outcome.tally.written = written;
  outcome.tally.partial = partial;
  for (std::size_t i = 0; i < failed; ++i) outcome.tally.NoteFailure("f" + std::to_string(i), "permission denied");
  outcome.tally.end = stopped ? RecoveryEnd::kAborted : end;
  return outcome;
}

TEST(StatusTexts, ARestoreIsASuccessOnlyWhenEveryFileWasWritten) {
  struct Case {
    RecoveryPassOutcome outcome;
    std::string completion;
    std::string panel1;
    std::string message;
  };
  // panel1 shows written plus partial, so the partial case shows 2 + 1 = 3. A pass counts as
  // failed only when a file failed and none was written or partial. Stopped leaves ticked -
  // written - failed not restored: 5 - 2 - 0 = 3 and 5 - 1 - 1 = 3. Device gone gives 6 - 2 - 1 =
  // 3 not attempted. The first failure always comes last in the message.
  const Case cases[] = {
      {Recovery(2, 2, 0), "Recovery completed.", "2", "2 files written, 0 failed."},
      {Recovery(1, 1, 0), "Recovery completed.", "1", "1 file written, 0 failed."},
      {Recovery(3, 1, 2), "Recovery completed with failures.", "1",
       "1 file written, 2 failed. First failure: f0: permission denied."},
      {Recovery(2, 0, 2), "Recovery failed.", "0", "0 files written, 2 failed. First failure: f0: permission denied."},
      {Recovery(5, 2, 0, true), "Recovery stopped.", "2", "2 files written, 0 failed. Stopped: 3 not restored."},
      {Recovery(5, 1, 1, true), "Recovery stopped.", "1",
       "1 file written, 1 failed. Stopped: 3 not restored. First failure: f0: permission denied."},
      // Partial files: kept at their size with zeros where the disk could not be read.
      {Recovery(3, 2, 0, false, 1), "Recovery completed with partial files.", "3",
       "2 files written, 1 partial (zeros where the disk could not be read), 0 failed."},
      {Recovery(3, 0, 2, false, 1), "Recovery completed with failures.", "1",
       "0 files written, 1 partial (zeros where the disk could not be read), 2 failed. "
       "First failure: f0: permission denied."},
      {Recovery(6, 2, 1, false, 0, RecoveryEnd::kDeviceGone), "Recovery stopped: the disk stopped answering.", "2",
       "2 files written, 1 failed. The disk stopped answering: 3 not attempted. First failure: f0: permission denied."},
  };
  for (const Case& c : cases) {
    const StatusTexts texts = RecoveryStatus(c.outcome);
    EXPECT_EQ(texts.completion, c.completion) << c.message;
    EXPECT_EQ(texts.message, c.message);
    EXPECT_FALSE(texts.panel0);  // "Number of recovered files: " stays
    EXPECT_EQ(texts.panel1, c.panel1);
  }
}

// Written files that hold other files' bytes are said, but stay written:
// the completion does not change.
RecoveryPassOutcome Overwritten(std::size_t partly, std::size_t wholly) {
  // Three ticked and three written, with no failure, so any wording added comes only from the
  // overwrite counts.
  RecoveryPassOutcome outcome = Recovery(3, 3, 0);
  outcome.partlyOverwritten = partly;
  outcome.overwritten = wholly;
  return outcome;
}

// Of those, files whose clusters the volume only marks in use.
RecoveryPassOutcome MarkedInUse(RecoveryPassOutcome outcome, std::size_t partly, std::size_t wholly) {
  outcome.partlyMarkedInUse = partly;
  outcome.markedInUse = wholly;
  return outcome;
}

TEST(StatusTexts, ARestoreSaysWhichWrittenFilesWereOverwritten) {
  // Partly and wholly overwritten counts share one sentence, joined by "and", and a zero count is
  // left out. The marked-in-use counts get a sentence of their own after it. When both overwrite
  // counts are zero, only the marked-in-use sentence appears.
  const std::pair<RecoveryPassOutcome, std::string> cases[] = {
      {Overwritten(1, 0), "3 files written, 0 failed. Of the files written, 1 partly overwritten: other files now "
                          "use their clusters, whose bytes they hold."},
      {Overwritten(0, 2), "3 files written, 0 failed. Of the files written, 2 overwritten: other files now use "
                          "their clusters, whose bytes they hold."},
      {Overwritten(1, 2), "3 files written, 0 failed. Of the files written, 1 partly overwritten and 2 "
                          "overwritten: other files now use their clusters, whose bytes they hold."},
      {MarkedInUse(Overwritten(0, 1), 2, 0),
       "3 files written, 0 failed. Of the files written, 1 overwritten: other files now use their clusters, whose "
       "bytes they hold. Of the files written, 2 partly overwritten: the volume marks their clusters in use, though "
       "no file on it holds them."},
      {MarkedInUse(Overwritten(0, 0), 0, 1),
       "3 files written, 0 failed. Of the files written, 1 overwritten: the volume marks their clusters in use, "
       "though no file on it holds them."},
  };
  for (const auto& [outcome, message] : cases) {
    const StatusTexts texts = RecoveryStatus(outcome);
    EXPECT_EQ(texts.completion, "Recovery completed.");
    EXPECT_EQ(texts.message, message);
  }
}

TEST(StatusTexts, ARestoreWithNothingTickedSaysWhy) {
  RecoveryPassOutcome beforeAnyList;
  RecoveryPassOutcome emptyList = beforeAnyList;
  emptyList.listMade = true;
  RecoveryPassOutcome noTick = emptyList;
  noTick.rowsInList = 4;
  // A list never made, an empty list and a list with no tick each get their own reason. In all
  // three, fixed texts fill both panels and the failure report is empty.
  const std::pair<RecoveryPassOutcome, std::string> cases[] = {
      {beforeAnyList, "There is no list yet: make the list of deleted files first (step 3)."},
      {emptyList, "The list is empty: there is nothing to restore."},
      {noTick, "No file is ticked: tick the files to restore in the list first."},
  };
  for (const auto& [outcome, message] : cases) {
    const StatusTexts texts = RecoveryStatus(outcome);
    EXPECT_EQ(texts.completion, "Nothing restored.");
    EXPECT_EQ(texts.message, message);
    EXPECT_EQ(texts.panel0, "Element has not been selected ");
    EXPECT_EQ(texts.panel1, "...");
    EXPECT_EQ(RecoveryFailureReport(outcome), "");
  }
}

TEST(StatusTexts, TheFailureReportGivesTheCountsAndTheFirstReasons) {
  // No failure gives an empty report.
  EXPECT_EQ(RecoveryFailureReport(Recovery(4, 4, 0)), "");
  // The report's first line gives failed of ticked, then written, adding partial only when it is
  // non-zero. A blank line follows, then one reason per line.
  EXPECT_EQ(RecoveryFailureReport(Recovery(3, 1, 2)),
            "2 of 3 files could not be restored; 1 written.\n\nf0: permission denied\nf1: permission denied");
  EXPECT_EQ(RecoveryFailureReport(Recovery(4, 1, 1, false, 2)),
            "1 of 4 files could not be restored; 1 written, 2 partial.\n\nf0: permission denied");
  // Only the first three reasons are listed; the other 8 - 3 = 5 are counted as "(and 5 more)".
  EXPECT_EQ(RecoveryFailureReport(Recovery(9, 1, 8)),
            "8 of 9 files could not be restored; 1 written.\n\nf0: permission denied\nf1: permission denied\n"
            "f2: permission denied\n(and 5 more)");
}

}  // namespace
}  // namespace velmora

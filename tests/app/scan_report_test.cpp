// What the window says when a scan ends: "List of the files done." only for
// a whole, clean walk; every other end says what it is.
#include "app/core/scan_report.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Each outcome changes one or two fields of a default ScanOutcome, and the default itself is the
// clean walk. DescribeScanEnd takes the outcome, the count of files found (12 here), the device
// path and the backup notes.
TEST(ScanReport, OnlyAWholeCleanWalkIsDone) {
  ScanOutcome clean;
  ScanOutcome aborted;
  aborted.aborted = true;
  ScanOutcome unreadable;
  // Consecutive records 40, 41 and 42 are written as the range "40-42", and 97 stands alone. All
  // four are counted in the caption.
  unreadable.unreadableRecords = {40, 41, 42, 97};
  ScanOutcome cut;
  cut.cutAtRecord = 5000;
  cut.totalRecords = 200533;
  ScanOutcome gone;
  gone.deviceGone = true;
  gone.code = ERROR_DEV_NOT_EXIST;
  // Damaged and never-used records leave the caption as a plain "done". The message names the
  // damaged records first, even though they are set second here.
  ScanOutcome counted;
  counted.unusedRecords = 7;
  counted.damagedRecords = 2;
  const struct {
    const char* what;
    ScanOutcome outcome;
    std::vector<std::string> backups;
    const char* caption;
    const char* message;
  } cases[] = {
      {"clean", clean, {}, "List of the files done.", ""},
      {"aborted", aborted, {}, "List-making aborted: 12 files found.", ""},
      {"unreadable", unreadable, {}, "List of the files done, 4 records unreadable.",
       "4 MFT records unreadable: 40-42, 97."},
      {"cut", cut, {}, "List of the files done as far as the MFT goes: cut at record 5000 of 200533.",
       "MFT cut at record 5000 of 200533: the source ends there."},
      {"device gone", gone, {}, "List-making stopped, the disk stopped answering: 12 files found.",
       "The disk /dev/sdz stopped answering: the device is gone (unplugged?). The files found until then are listed."},
      {"never used and damaged, worded apart", counted, {}, "List of the files done.",
       "2 damaged MFT records were passed over. 7 never-used MFT records were passed over."},
      {"backups", clean, {"used the backup boot sector", "used $MFTMirr"}, "List of the files done.",
       "Used the backup boot sector. Used $MFTMirr."},
  };
  for (const auto& c : cases) {
    // The 12 appears only in the aborted and device-gone captions, and "/dev/sdz" only in the
    // device-gone message. Each backup note is capitalised and ends with a full stop.
    const ScanReport report = DescribeScanEnd(c.outcome, 12, "/dev/sdz", c.backups);
    EXPECT_EQ(report.caption, c.caption) << c.what;
    EXPECT_EQ(report.message, c.message) << c.what;
  }
}

}  // namespace
}  // namespace velmora

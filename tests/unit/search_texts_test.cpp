// The texts the result list shows and the rules that choose and order its rows.
#include <gtest/gtest.h>

#include "ntfs/layout.h"
#include "search/attribute_text.h"
#include "search/date_text.h"
#include "search/scan_texts.h"
#include "search/name_filter.h"
#include "search/row_compare.h"
#include "test_system.h"

namespace velmora {
namespace {

// FILETIME of a UTC moment.
std::uint64_t FileTime(int year, int month, int day, int hour, int minute) {
  // Days from 1601-01-01 to the date (proleptic Gregorian calendar).
  const int y = year - (month <= 2 ? 1 : 0) - 1600;
  // Months are counted from March, so the leap day comes at the end of the counted year. January
  // and February therefore belong to the previous year in y.
  const int shifted = (month + 9) % 12;  // March is 0
  // Here y counts March-based years since 1600, and the y/4, y/100 and y/400 terms add the leap
  // days. For 1601-01-01: y = 0 and shifted = 10. Then (153 * 10 + 2) / 5 = 306, and 306 - 306
  // gives day 0.
  const std::int64_t days = 365LL * y + y / 4 - y / 100 + y / 400 + (153 * shifted + 2) / 5 + day - 1 - 306;
  // A FILETIME counts 100-nanosecond ticks, so each second is 10,000,000 ticks.
  return static_cast<std::uint64_t>(((days * 24 + hour) * 60 + minute) * 60) * 10000000ULL;
}

// The labels come out in a fixed bit order. Bits 0x8 and 0x40 add no label. Bits 0x10, 0x4000 and
// 0x10000000 each mark the row as dropped, yet the labels of the other bits are still returned.
TEST(AttributeText, LabelsInOrderAndDropsFoldersAndEncrypted) {
  const struct {
    std::uint32_t attributes;
    const char* text;
    bool dropped;
  } cases[] = {
      {0x0, "", false},
      {0x21, "R-A-", false},
      {0x1 | 0x2 | 0x4 | 0x20 | 0x80 | 0x100 | 0x200 | 0x400 | 0x1000 | 0x2000 | 0x20000000,
       "R-H-S-A-N-T-Sp-ReSp-O-I-In-", false},
      {0x8 | 0x40, "", false},
      {0x10, "", true},
      {0x820, "A-C-", false},
      {0x1 | 0x400 | 0x800 | 0x1000, "R-ReSp-C-O-", false},
      {0x4020, "A-", true},
      {0x10000020, "A-", true},
  };
  for (const auto& c : cases) {
    const AttributeVerdict verdict = DescribeAttributes(c.attributes);
    EXPECT_EQ(verdict.text, c.text) << std::hex << c.attributes;
    EXPECT_EQ(verdict.dropped, c.dropped) << std::hex << c.attributes;
  }
}

// On Windows the zone is the one that the test run starts the process in.
constexpr const char* kOtherZone = "this process runs in another time zone";

TEST(DateText, FormatsLocalTimeWithTwoBlanks) {
  // The zone is set through a POSIX TZ string. If the process cannot switch zones, the test is
  // skipped instead of comparing against local time.
  testing::ScopedTimeZone utc("UTC0", 0, false);
  if (!utc.Active()) GTEST_SKIP() << kOtherZone;
  EXPECT_EQ(FileTime(1601, 1, 1, 0, 0), 0U);
  EXPECT_EQ(FileTime(1970, 1, 1, 0, 0), 116444736000000000ULL);
  EXPECT_EQ(DateText(0), "1601-01-01  00:00");
  // Adding 59 seconds still shows 07:09, so the seconds are cut off, not rounded.
  EXPECT_EQ(DateText(FileTime(2011, 3, 5, 7, 9) + 59 * 10000000ULL), "2011-03-05  07:09");
  // Values with the top bit set are shown as an all-zero date instead of being converted.
  EXPECT_EQ(DateText(0x8000000000000000ULL), "0000-00-00  00:00");
  EXPECT_EQ(DateText(UINT64_MAX), "0000-00-00  00:00");
  // The largest FILETIME lies in the year 30828: every digit of it is shown.
  EXPECT_EQ(DateText(0x7FFFFFFFFFFFFFFFULL), "30828-09-14  02:48");
}

TEST(ScanTexts, RecordNumbersAndProgress) {
  // Consecutive record numbers collapse into a "first-last" range. The optional second argument
  // caps how many numbers are shown and appends "..." when some are left out. Progress is a whole
  // percentage: 12345 of 200533 is about 6.2%, shown as 6. Zero of zero reads 100%, so an empty
  // MFT never divides by zero.
  EXPECT_EQ(RecordRanges({}), "");
  EXPECT_EQ(RecordRanges({17}), "17");
  EXPECT_EQ(RecordRanges({17, 40, 41, 42, 43, 98}), "17, 40-43, 98");
  EXPECT_EQ(RecordRanges({1, 3, 5, 7}, 2), "1, 3, ...");
  EXPECT_EQ(RecordsDoneText(12345, 200533), "12345 of 200533 MFT records (6%)");
  EXPECT_EQ(RecordsDoneText(200533, 200533), "200533 of 200533 MFT records (100%)");
  EXPECT_EQ(RecordsDoneText(0, 0), "0 of 0 MFT records (100%)");
}

// A $FILE_NAME encrypted flag on its own does not leave a file out. An encrypted flag in
// $STANDARD_INFORMATION or in $DATA does. Compressed and sparse flags never leave a file out. A
// folder is left out whether its $FILE_NAME flags or its record flags say so.
TEST(AttributeText, EncryptedFollowsTheFlagsNtfsKeepsCurrentAndCompressedIsListed) {
  namespace fa = ntfs_layout::file_attribute;
  namespace attribute = ntfs_layout::attribute;
  const struct {
    const char* what;
    std::uint32_t fileName, standard;
    std::uint16_t data, record;
    bool leftOut;
  } cases[] = {
      {"plain", fa::kArchive, fa::kArchive, 0, 0, false},
      {"stale compressed flag beside the name", fa::kCompressed, fa::kArchive, 0, 0, false},
      {"stale encrypted flag beside the name", fa::kEncrypted, 0, 0, 0, false},
      {"compressed in $STANDARD_INFORMATION", fa::kArchive, fa::kCompressed, 0, 0, false},
      {"encrypted in $STANDARD_INFORMATION", fa::kArchive, fa::kEncrypted, 0, 0, true},
      {"compressed $DATA", fa::kArchive, fa::kArchive, attribute::kFlagCompressed, 0, false},
      {"encrypted $DATA", fa::kArchive, fa::kArchive, attribute::kFlagEncrypted, 0, true},
      {"sparse $DATA", fa::kArchive, fa::kArchive, attribute::kFlagSparse, 0, false},
      {"folder by its name", fa::kDirectoryIndex, 0, 0, 0, true},
      {"folder by its record", fa::kArchive, 0, 0, ntfs_layout::record::kFlagDirectory, true},
  };
  for (const auto& c : cases) {
    ENTRYINFO info;
    info.Attributes = c.fileName;
    info.StandardFlags = c.standard;
    info.DataFlags = c.data;
    info.RecordFlags = c.record;
    EXPECT_EQ(IsLeftOutOfList(info), c.leftOut) << c.what;
  }
}

TEST(DateText, UsesTheOffsetInForceAtTheStampedDate) {
  // This rule gives CET (+1 hour) in winter and CEST (+2 hours) from the last Sunday of March to
  // the last Sunday of October. So the same noon UTC shows as 13:00 in January and as 14:00 in
  // July. The Dec 31 case shows the offset carrying the date into the next year.
  testing::ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3", 60, true);
  if (!berlin.Active()) GTEST_SKIP() << kOtherZone;
  EXPECT_EQ(DateText(FileTime(2020, 1, 15, 12, 0)), "2020-01-15  13:00");
  EXPECT_EQ(DateText(FileTime(2020, 7, 15, 12, 0)), "2020-07-15  14:00");
  EXPECT_EQ(DateText(FileTime(2020, 12, 31, 23, 30)), "2021-01-01  00:30");
}

// Matching is a substring test that folds only ASCII letters, so non-ASCII letters must match byte
// for byte. A fragment made only of blanks matches every name. A leading space inside a fragment
// with other text is kept and must appear in the name.
TEST(NameFilter, FoldsAsciiOnlyAndBlankFragmentsMatchAll) {
  const struct {
    const char* name;
    const char* fragment;
    bool matches;
  } cases[] = {
      {"Report.doc", "DOC", true},
      {"REPORT.DOC", "doc", true},
      {"Report.docx", ".doc", true},
      {"report.txt", "doc", false},
      {"\xC3\xA9t\xC3\xA9.txt", "\xC3\x89T\xC3\x89", false},  // É does not find é
      {"\xC3\x89T\xC3\x89.txt", "\xC3\x89t\xC3\x89", true},
      {"my doc.txt", " doc", true},
      {"x.doc", " doc", false},
      {"anything", "", true},
      {"anything", "   ", true},
      {"anything", " \t ", true},
      {"", "a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameMatches(c.name, c.fragment), c.matches) << '"' << c.name << "\" / \"" << c.fragment << '"';
  }
}

TEST(NameFilter, KeepsStoreOrderAndCountsMatches) {
  RowStore store;
  for (const char* name : {"b.doc", "a.txt", "c.DOC", "d.doc"}) {
    FoundRow row;
    row.fileName = name;
    store.Add(row);
  }
  std::vector<std::size_t> counts;
  // The result holds store indexes of the matching rows, in store order. The callback receives the
  // running match count after each hit.
  EXPECT_EQ(FilterRows(store, "doc", [&](std::size_t added) { counts.push_back(added); }),
            (std::vector<std::size_t>{0, 2, 3}));
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3}));
  // An empty fragment keeps all four rows.
  EXPECT_EQ(FilterRows(store, "").size(), 4U);
}

TEST(RowCompare, FoldsSmallLettersAndPutsTheShorterFirst) {
  // Lowercase ASCII is folded to uppercase before comparing. The result is the difference of the
  // first unequal code units, or the length difference when one text is a prefix of the other. So
  // "abc" against "abcde" gives -2. Digits compare as characters, so "10" sorts before "9". The
  // fixed-width date text sorts in time order.
  EXPECT_GT(CompareRowTexts(u"a_b", u"ab"), 0) << "'_' (0x5F) sorts after the folded 'B' (0x42)";
  EXPECT_EQ(CompareRowTexts(u"Report", u"rEPORT"), 0);
  EXPECT_EQ(CompareRowTexts(u"abc", u"abcde"), -2);
  EXPECT_EQ(CompareRowTexts(u"b", u"a"), 1);
  EXPECT_EQ(CompareRowTexts(u"10", u"9"), '1' - '9');
  EXPECT_NE(CompareRowTexts(u"\u00E9", u"\u00C9"), 0) << "only ASCII folds";
  EXPECT_EQ(CompareRowTexts(u"", u""), 0);
  EXPECT_LT(CompareRowTexts(u"2011-03-05  07:09", u"2011-12-01  00:00"), 0);
}

}  // namespace
}  // namespace velmora

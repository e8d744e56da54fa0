// What the status line says once a search for lost volumes has ended: every
// way it can end, in plain words.
#include "app/core/jobs/lost_volume_job.h"

#include <gtest/gtest.h>

#include "platform/result_text.h"

namespace velmora {
namespace {

// Builds a finished search over a 4 GiB disk with every byte searched and `lost` empty entries;
// each case then changes only the fields it tests.
LostVolumeOutcome Outcome(SearchDepth depth, std::size_t lost) {
  LostVolumeOutcome outcome;
  outcome.diskPath = "/dev/sdb";
  outcome.depth = depth;
  outcome.diskBytes = 4ULL << 30;
  outcome.search.bytesSearched = outcome.diskBytes;
  outcome.lost.resize(lost);
  return outcome;
}

TEST(LostVolumeTexts, EachEndOfASearchIsSaid) {
  LostVolumeOutcome aborted = Outcome(SearchDepth::kDeep, 2);
  aborted.search.cutShort = true;
  // 1 GiB of 4 GiB is reported as 25%.
  aborted.search.bytesSearched = 1ULL << 30;
  LostVolumeOutcome failed = Outcome(SearchDepth::kDeep, 0);
  failed.search.cutShort = true;
  failed.search.code = ERROR_NOT_READY;
  // 3 << 29 is 1.5 GiB, which is 37.5% of 4 GiB; it is shown as 37%, so the percentage is rounded
  // down.
  failed.search.bytesSearched = 3ULL << 29;
  LostVolumeOutcome unreadable = Outcome(SearchDepth::kQuick, 1);
  unreadable.search.unreadableAreas = 2;
  // 8192 bytes are shown as 8.0 KiB.
  unreadable.search.unreadableBytes = 8192;
  LostVolumeOutcome notOpened = Outcome(SearchDepth::kQuick, 0);
  // A problem replaces the whole text, whatever the search fields hold.
  notOpened.problem = "Cannot open /dev/sdb: permission denied.";

  // A quick search that finds nothing suggests the deep search; a deep search that finds nothing
  // does not.
  const std::pair<LostVolumeOutcome, std::string> cases[] = {
      {Outcome(SearchDepth::kQuick, 3), "3 lost NTFS volumes found on /dev/sdb, listed in step 2."},
      {Outcome(SearchDepth::kQuick, 0),
       "No lost NTFS volume found on /dev/sdb. A search of every sector may find more: choose \"Search for lost "
       "volumes\u2026\" again and answer Yes."},
      {Outcome(SearchDepth::kDeep, 0), "No lost NTFS volume found on /dev/sdb."},
      {aborted, "Search for lost volumes aborted at 25% (1.0 GiB of 4.0 GiB). 2 lost NTFS volumes found until then, "
                "listed in step 2."},
      {failed, "The search for lost volumes stopped (" + DescribeResult(ERROR_NOT_READY) +
                   ") at 37% (1.5 GiB of 4.0 GiB). No lost NTFS volume was found until then."},
      {unreadable,
       "1 lost NTFS volume found on /dev/sdb, listed in step 2. 2 unreadable areas (8.0 KiB) were passed over."},
      {notOpened, "Cannot open /dev/sdb: permission denied."},
  };
  for (const auto& [outcome, text] : cases) EXPECT_EQ(LostVolumeOutcomeText(outcome), text);
}

TEST(LostVolumeTexts, ProgressSaysHowMuchOfTheDiskIsSearched) {
  // The braced values are, in order, the bytes searched, the disk size and the volumes found; one
  // volume takes the singular.
  EXPECT_EQ(LostVolumeProgressText({3ULL << 29, 4ULL << 30, 1}),
            "1.5 GiB of 4.0 GiB searched (37%), 1 NTFS volume found");
  // Before anything is searched, the text shows 0 B, 0% and the plural "volumes".
  EXPECT_EQ(LostVolumeProgressText({0, 4ULL << 30, 0}), "0 B of 4.0 GiB searched (0%), 0 NTFS volumes found");
}

}  // namespace
}  // namespace velmora

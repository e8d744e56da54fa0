// The state and percent of a file from its cluster counts, where some
// clusters lie past the end of an image cut short.
#include <gtest/gtest.h>

#include "search/recoverability.h"

namespace velmora {
namespace {

TEST(Recoverability, ClustersBeyondTheEndOfTheImageAreNeverCountedRecoverable) {
  const struct {
    ClusterCounts counts;
    const char* key;
    const char* text;
  } cases[] = {
      {{4, 0, 0}, "intact", "100% recoverable"},
      {{4, 0, 4}, "beyond_end", "0% recoverable (beyond the end of the image)"},
      {{4, 0, 1}, "partly_beyond_end", "75% recoverable (partly beyond the end of the image)"},
      {{4, 1, 2}, "partly_beyond_end", "25% recoverable (partly beyond the end of the image)"},
      // A later deleted file's claim counted among those in use can meet the
      // clusters past the end: never below none.
      {{4, 3, 2}, "partly_beyond_end", "0% recoverable (partly beyond the end of the image)"},
  };
  for (const auto& c : cases) {
    const Recoverability r = RecoverabilityOf(c.counts);
    EXPECT_STREQ(RecoverabilityStateKey(r.state), c.key) << c.text;
    EXPECT_EQ(RecoverabilityText(r), c.text);
    EXPECT_EQ(ReachesBeyondEnd(r), c.counts.beyondEnd != 0) << c.text;
  }
}

}  // namespace
}  // namespace velmora

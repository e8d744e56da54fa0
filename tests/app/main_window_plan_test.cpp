// The main window's one plan, which both windows build from: every control
// lies within its band and the steps' width, and has a name and an
// identifier of its own.
#include "app/core/layout/main_window_plan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velmora {
namespace {

TEST(MainWindowPlan, EveryControlLiesWithinItsBandAndIsNamedOnce) {
  std::set<int> ids;
  std::set<std::string> names;
  for (const ControlPlan& plan : MainWindowPlan::Controls()) {
    const PlanRect& place = plan.place;
    EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.width >= 0 && place.height >= 0) << plan.name;
    EXPECT_LE(place.left + place.width, MainWindowPlan::kStepsWidth) << plan.name;
    EXPECT_LE(place.top + place.height, MainWindowPlan::BandHeight(plan.band)) << plan.name;
    EXPECT_TRUE(ids.insert(plan.id).second) << plan.name;
    EXPECT_TRUE(names.insert(plan.name).second) << plan.name;
  }
  for (const ToolButtonPlan& tool : MainWindowPlan::ToolButtons()) {
    if (tool.id != 0) {
      EXPECT_TRUE(ids.insert(tool.id).second) << tool.name;
    }
    EXPECT_TRUE(names.insert(tool.name).second) << tool.name;
  }
}

// The list gets what the bands leave and keeps its least height; the bands
// give way first, down to the toolbar.
TEST(MainWindowPlan, TheBandsGiveWayToTheListOnALowWindow) {
  using Plan = MainWindowPlan;
  constexpr int kBar = 16;
  const auto listHeight = [](int client, int bar) {
    return client - Plan::BandsViewHeight(client, bar) - Plan::kStatusBarHeight - 2 * Plan::kListMargin;
  };
  // The first client area and a higher one: the bands whole, and with their scroll bar.
  EXPECT_EQ(Plan::BandsViewHeight(Plan::kClientHeight, 0), Plan::kBandsHeight);
  EXPECT_EQ(Plan::BandsViewHeight(600, kBar), Plan::kBandsHeight + kBar);
  EXPECT_EQ(listHeight(2000, kBar), 2000 - Plan::kBandsHeight - kBar - Plan::kStatusBarHeight - 2 * Plan::kListMargin);
  // 1366x768 at scale 2, less a title bar: the bands scroll, the list keeps its rows.
  for (const int client : {356, 374, Plan::kListTop + Plan::kListMinimumHeight}) {
    EXPECT_LT(Plan::BandsViewHeight(client, kBar), Plan::kBandsHeight + kBar) << client;
    EXPECT_EQ(listHeight(client, kBar), Plan::kListMinimumHeight) << client;
  }
  // Lower still: the toolbar and the bands' scroll bar stay.
  EXPECT_EQ(Plan::BandsViewHeight(100, kBar), Plan::kToolBarHeight + kBar);
  EXPECT_EQ(Plan::BandsViewHeight(100, 0), Plan::kToolBarHeight);
}

}  // namespace
}  // namespace velmora

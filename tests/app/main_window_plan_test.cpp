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

}  // namespace
}  // namespace velmora

/*
 * Holds the main window's plan as constant tables: the steps' controls, the toolbar's buttons and
 * the column bars. It derives where each band lies, and how high the bands are shown, from the
 * plan's constants. Both windows read the tables through spans, which stay valid for the whole run
 * because they view static arrays. BandTop turns a control's band-relative place into a place in
 * the client area.
 */
#include "app/core/layout/main_window_plan.h"

#include <algorithm>

namespace velmora {

namespace {

using Plan = MainWindowPlan;
using Kind = ControlKind;
// Most buttons, lists and text boxes share this height; SpeedButton2, SpeedButton4 and the 22 px
// folder button do not.
constexpr int kHeight = Plan::kControlHeight;

// Listed band by band in the order the controls are made, each place relative to its band's
// top-left. Label13's width, 290 - 2 - 35 = 253, ends it 2 px short of SpeedButton6 at 290.
constexpr ControlPlan kControls[] = {
    {kLabel2, "Label2", Kind::kStepLabel, StepBand::kSteps, {8, 6, 0, 0}, "1;"},
    {kLabel1, "Label1", Kind::kStrongLabel, StepBand::kSteps, {32, 6, 236, 56},
     "Choose the drive where you want to restore the deleted files"},
    {kSpeedButton1, "SpeedButton1", Kind::kButton, StepBand::kSteps, {8, 66, 129, kHeight}, "List drivers "},
    // The drop-down lists as wide as their columns allow, up to the bars.
    {kComboBoxDevices, "ComboBoxDevices", Kind::kChoiceList, StepBand::kSteps, {152, 66, 156, kHeight}, ""},
    {kLabel4, "Label4", Kind::kStepLabel, StepBand::kSteps, {325, 6, 0, 0}, "2;"},
    {kLabel3, "Label3", Kind::kWrappedLabel, StepBand::kSteps, {354, 6, 188, 44},
     "Choose the file system from which you want to restore the deleted files."},
    {kLabel5, "Label5", Kind::kLabel, StepBand::kSteps, {360, 52, 0, 0}, "Possible file systems"},
    {kComboBox1, "ComboBox1", Kind::kChoiceList, StepBand::kSteps, {360, 66, 196, kHeight}, ""},
    {kLabel6, "Label6", Kind::kStepLabel, StepBand::kSteps, {577, 6, 0, 0}, "3;"},
    {kLabel7, "Label7", Kind::kWrappedLabel, StepBand::kSteps, {609, 5, 166, 52},
     "Starting a search for deleted files"},
    {kSpeedButton3, "SpeedButton3", Kind::kButton, StepBand::kSteps, {592, 45, 161, kHeight}, "Making system list"},
    {kSpeedButton5, "SpeedButton5", Kind::kButton, StepBand::kSteps, {592, 70, 161, kHeight}, "Abort list-making"},
    {kLabel9, "Label9", Kind::kStepLabel, StepBand::kFolder, {8, 6, 0, 0}, "4;"},
    {kLabel10, "Label10", Kind::kLabel, StepBand::kFolder, {36, 0, 0, 0},
     "Choose the directory where the recovered files should be saved."},
    {kDelDirPath, "DelDirPath", Kind::kFolderButton, StepBand::kFolder, {36, 15, 725, 22}, "Choose"},
    {kCheckBoxDeepListing, "CheckBoxDeepListing", Kind::kCheckBox, StepBand::kFolder, {430, 0, 331, 15},
     "Also search the free space for older file records (slow)"},
    {kCheckBoxCarve, "CheckBoxCarve", Kind::kCheckBox, StepBand::kFolder, {430, 39, 331, 15},
     "Also search the free space for files by their contents (slow)"},
    {kLabel11, "Label11", Kind::kStepLabel, StepBand::kSearch, {8, 6, 0, 0}, "5;"},
    // As wide as there is room before the question-mark button.
    {kLabel13, "Label13", Kind::kHintLabel, StepBand::kSearch, {35, 6, 290 - 2 - 35, 0},
     "ex: extension: .doc or word fragments: business"},
    {kEditFileNameSearch, "EditFileNameSearch", Kind::kTextBox, StepBand::kSearch, {51, 23, 149, kHeight}, ""},
    {kSpeedButton2, "SpeedButton2", Kind::kButton, StepBand::kSearch, {207, 23, 103, 22}, "Search in names"},
    {kSpeedButton6, "SpeedButton6", Kind::kPictureButton, StepBand::kSearch, {290, 1, 23, kHeight}, ""},
    {kLabel12, "Label12", Kind::kStepLabel, StepBand::kSearch, {325, 6, 0, 0}, "6;"},
    {kLabel8, "Label8", Kind::kLabel, StepBand::kSearch, {359, 6, 0, 0}, "Recover deleted files from selected folder"},
    {kSpeedButton4, "SpeedButton4", Kind::kButton, StepBand::kSearch, {359, 23, 242, 22},
     "Restoring selected files in the selected directory"},
    {kCheckBoxKeepFolders, "CheckBoxKeepFolders", Kind::kCheckBox, StepBand::kSearch, {609, 25, 160, 17},
     "Keep folder structure"},
};

// Separators, with id 0, lie before, between and after the three buttons.
constexpr ToolButtonPlan kToolButtons[] = {
    {0, "ToolButton6", ""},
    {kToolButton3, "ToolButton3", "Restore Guide"},
    {0, "ToolButton5", ""},
    {kToolButton4, "ToolButton4", "About"},
    {0, "ToolButton8", ""},
    {kToolButton1, "ToolButton1", "Close Program and Exit"},
    {0, "ToolButton10", ""},
};

// Shape3 splits the search band at the same 316 as Shape1 the steps band, so steps 2 and 6 both
// begin at 325, just past a bar kBarWidth wide.
constexpr BarPlan kBars[] = {
    {"Shape1", StepBand::kSteps, 316},
    {"Shape2", StepBand::kSteps, 564},
    {"Shape3", StepBand::kSearch, 316},
};

}  // namespace

int MainWindowPlan::BandsViewHeight(int clientHeight, int scrollBarHeight) {
  const int whole = kBandsHeight + scrollBarHeight;
  const int left = clientHeight - kStatusBarHeight - kListMinimumHeight - 2 * kListMargin;
  // For the first client area, 416 high with no scroll bar, left = 416 - 20 - 136 - 6 = 254, the
  // whole height of the bands; at 200 high it gives 38, and at 100 the floor, 28. The floor is
  // first cut to whole so that clamp's bounds never cross.
  return std::clamp(left, std::min(whole, kToolBarHeight + scrollBarHeight), whole);
}

int MainWindowPlan::BandTop(StepBand band) {
  switch (band) {
    case StepBand::kSteps: return kToolBarHeight;
    case StepBand::kFolder: return kToolBarHeight + kStepsHeight;
    // The status line lies between the folder band and this one, so the search band starts at 182
    // + 24 = 206.
    case StepBand::kSearch: return kStatusLineTop + kStatusLineHeight;
  }
  // A value outside the three bands gives 0.
  return 0;
}

int MainWindowPlan::BandHeight(StepBand band) {
  switch (band) {
    case StepBand::kSteps: return kStepsHeight;
    case StepBand::kFolder: return kFolderHeight;
    case StepBand::kSearch: return kSearchHeight;
  }
  return 0;
}

std::span<const ControlPlan> MainWindowPlan::Controls() { return kControls; }

std::span<const ToolButtonPlan> MainWindowPlan::ToolButtons() { return kToolButtons; }

std::span<const BarPlan> MainWindowPlan::Bars() { return kBars; }

}  // namespace velmora

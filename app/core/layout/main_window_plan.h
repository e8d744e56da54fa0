#pragma once
#include <span>

namespace velmora {

// The command identifiers of the main window's controls. The plan names its
// controls by them; the Win32 window gives them to its controls as such.
enum ControlId : int {
  kToolButton3 = 1001,  // "Restore Guide"
  kToolButton4,         // "About"
  kToolButton1,         // "Close Program and Exit"
  kToolBar1,
  kLabel2,
  kLabel1,
  kSpeedButton1,  // "List drivers "
  kComboBoxDevices,
  kLabel4,
  kLabel3,
  kLabel5,
  kComboBox1,
  kLabel6,
  kLabel7,
  kSpeedButton3,  // "Making system list"
  kSpeedButton5,  // "Abort list-making"
  kLabel9,
  kLabel10,
  kDelDirPath,
  kJvSpecialProgress1,
  kPanelAllFile,
  kLabel11,
  kLabel13,
  kEditFileNameSearch,
  kSpeedButton2,  // "Search in names"
  kSpeedButton6,  // help on searching
  kLabel12,
  kLabel8,
  kSpeedButton4,  // "Restoring selected files in the selected directory"
  kCheckBoxKeepFolders,  // "Keep folder structure"
  kCheckBox1,     // "Check All"
  kListView2,
  kStatusBar1,
  kCheckBoxDeepListing,  // "Also search the free space for older file records (slow)"
  kCheckBoxCarve,        // "Also search the free space for files by their contents (slow)"
  // The preview right of the list: "Show as hex", which part it shows, the
  // picture or the text, and what the row's recoverability means for it.
  kCheckBoxPreviewHex,
  kPreviewPart,
  kPreviewPicture,
  kPreviewText,
  kPreviewNote,
};

// The bands that hold the steps' controls, top to bottom. The status line
// (PanelAllFile) lies between the folder band and the search band.
enum class StepBand {
  kSteps,   // Panel2: steps 1 to 3
  kFolder,  // Panel3: step 4
  kSearch,  // Panel5: steps 5 and 6
};

// What a planned control is; each window draws a kind its own way.
enum class ControlKind {
  kLabel,         // one line
  kWrappedLabel,  // wraps within its rectangle
  kStrongLabel,   // wraps within its rectangle, in the strong text colour
  kStepLabel,     // a step's number ("1;" to "6;") in the large font
  kHintLabel,     // one line whose font shrinks until it fits the rectangle's width; as wide as its caption
  kButton,        // a caption whose font shrinks until it fits the button
  kFolderButton,  // the output folder's button: shows the chosen folder
  kPictureButton, // a picture in place of a caption
  kChoiceList,    // a drop-down list to choose from
  kTextBox,
  kCheckBox,      // a caption whose font shrinks until it fits beside the box
};

// A rectangle within a band, in pixels at 96 dots per inch. A label's width
// or height of 0 takes its caption's.
struct PlanRect {
  int left;
  int top;
  int width;
  int height;
};

// One control of the steps.
struct ControlPlan {
  int id;
  const char* name;
  ControlKind kind;
  StepBand band;
  PlanRect place;
  const char* caption;
};

// A button or separator of ToolBar1; a separator's id is 0.
struct ToolButtonPlan {
  int id;
  const char* name;
  const char* caption;
};

// A vertical bar, as high as its band, that splits it into columns.
struct BarPlan {
  const char* name;
  StepBand band;
  int left;
};

// The main window's one plan, which the Qt window (app/window) and the Win32
// window (app/win32) both build from: the bands' heights, the steps'
// controls with their places and captions, the toolbar's buttons, and the
// sizes they share. Pixels at 96 dots per inch.
struct MainWindowPlan {
  // The window's first client area; the steps are laid out for its width.
  static constexpr int kClientWidth = 778;
  static constexpr int kClientHeight = 416;
  static constexpr int kStepsWidth = 778;

  // The bands' heights, top to bottom.
  static constexpr int kToolBarHeight = 28;     // Panel1
  static constexpr int kStepsHeight = 97;       // Panel2
  static constexpr int kFolderHeight = 57;      // Panel3: step 4, and the second search option under step 3
  static constexpr int kStatusLineHeight = 24;  // PanelAllFile
  static constexpr int kSearchHeight = 48;      // Panel5
  static constexpr int kStatusBarHeight = 20;   // StatusBar1
  static constexpr int kStatusLineTop = kToolBarHeight + kStepsHeight + kFolderHeight;

  // The result list: its margin on every side, and the least height it keeps
  // (its header, five rows and its horizontal scroll bar), which the first
  // client area leaves it below the bands.
  static constexpr int kListMargin = 3;
  static constexpr int kListMinimumHeight = 136;
  // The bands above the list, the status line among them, all together.
  static constexpr int kBandsHeight = kStatusLineTop + kStatusLineHeight + kSearchHeight;
  // Where the result list begins: below the bands and the status line.
  static constexpr int kListTop = kBandsHeight + kListMargin;

  static constexpr int kBarWidth = 3;
  static constexpr int kControlHeight = 21;
  static constexpr int kToolButtonWidth = 118;
  // Room beside a toolbar button's caption, both sides together.
  static constexpr int kToolCaptionPadding = 12;
  // The character heights of the controls' font, the steps' numbers and the
  // status bar.
  static constexpr int kFontHeight = 11;
  static constexpr int kStepFontHeight = 21;
  static constexpr int kStatusFontHeight = 12;
  // What a button's frame and padding take from its width; a check box's box
  // takes about as much again.
  static constexpr int kButtonPadding = 12;

  // "Check All" (CheckBox1) over the result list's tick column header cell,
  // this far in from the cell's left.
  static constexpr const char* kCheckAllCaption = "Check All";
  static constexpr int kCheckAllWidth = 63;
  static constexpr int kCheckAllHeight = 17;
  static constexpr int kCheckAllInset = 4;

  // The preview, right of the result list: its width, and the check box
  // above it that shows any file in hex.
  static constexpr int kPreviewWidth = 240;
  static constexpr const char* kPreviewHexCaption = "Show as hex";
  // Said above a picture that cannot be decoded, before its first bytes in hex.
  static constexpr const char* kPreviewUndecodable = "This picture cannot be decoded; its first bytes in hex:";

  // The progress bar inside the status line: left, top, right, bottom.
  static constexpr int kProgressMargins[4] = {10, 3, 3, 3};
  // The status bar's two panels after its left margin; the message follows.
  static constexpr int kStatusBarMargin = 5;
  static constexpr int kStatusPanelWidths[2] = {250, 100};

  // How high the bands are shown in a client area `clientHeight` high, with a
  // horizontal scroll bar `scrollBarHeight` high under them (0 when the
  // window is wide enough for them): whole, with that bar, while the list
  // below keeps its least height; on a lower window only what that leaves
  // (the bands then scroll), but never less than the toolbar's height.
  static int BandsViewHeight(int clientHeight, int scrollBarHeight);

  // Where a band begins, from the top of the client area.
  static int BandTop(StepBand band);
  static int BandHeight(StepBand band);

  // The steps' controls, band by band, in the order they are made.
  static std::span<const ControlPlan> Controls();
  static std::span<const ToolButtonPlan> ToolButtons();
  static std::span<const BarPlan> Bars();
};

}  // namespace velmora

#pragma once
#include <string>

namespace velmora::win32 {

class TFormMainF;

// For the tests that run the window under Wine, where no one clicks, in the
// test build of the window (velmora_window_test.exe; velmora.exe has none of
// it): when VELMORA_WINDOW_REPORT names a file, the window takes the size of
// the README's picture, chooses the first file system of the disk image it was
// started with, makes the system list, clicks the first row's tick box and
// the header of the Size column as a mouse would, ticks the rows of two
// sample files, and then writes what it shows to that file
// (caption, every control's name and text, the toolbar's captions and the
// size of their font, the file-system list's items, the columns, the rows,
// the status bar, the first line of the restore guide). It closes once a
// file of the same name with ".close" added appears, so that a screenshot
// can be taken first; before that, it tells the window that it moved to a
// screen with twice the dots per inch and back, and adds the size of the
// rows' tick boxes and the guide's zoom at each to the report. Driven by
// Timer1, on the window thread.
class WindowReport {
 public:
  static constexpr const char* kVariable = "VELMORA_WINDOW_REPORT";

  WindowReport(TFormMainF& form, std::string path) : form_(form), path_(std::move(path)) {}

  void OnTick();

 private:
  enum class Stage { kChooseFileSystem, kScanning, kClicked, kWaitForClose, kClosing };

  void StartScan();
  void ClickTickBox(int row) const;
  void ClickHeader(int column) const;
  void TickRowsNamed(const std::wstring& name);
  void Write();
  void ReportDpiChanges();
  void Save() const;

  TFormMainF& form_;
  std::string path_;
  std::string report_;
  Stage stage_ = Stage::kChooseFileSystem;
};

}  // namespace velmora::win32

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
// rows' tick boxes and the guide's zoom at each to the report. With
// VELMORA_WINDOW_PREVIEW naming a file, it also chooses that file's row and
// waits for its preview (a picture) before it reports. Driven by Timer1, on
// the window thread.
class WindowReport {
 public:
  static constexpr const char* kVariable = "VELMORA_WINDOW_REPORT";
  static constexpr const char* kPreviewVariable = "VELMORA_WINDOW_PREVIEW";

  // `previewRow`: the name of the file whose row is chosen; empty for none.
  WindowReport(TFormMainF& form, std::string path, std::wstring previewRow)
      : form_(form), path_(std::move(path)), previewRow_(std::move(previewRow)) {}

  void OnTick();

 private:
  enum class Stage { kChooseFileSystem, kScanning, kClicked, kPreviewing, kWaitForClose, kClosing };

  void StartScan();
  void ClickTickBox(int row) const;
  void ClickHeader(int column) const;
  void TickRowsNamed(const std::wstring& name);
  void ChooseRowNamed(const std::wstring& name) const;
  void Write();
  void ReportDpiChanges();
  void Save() const;

  TFormMainF& form_;
  std::string path_;
  std::string report_;
  std::wstring previewRow_;
  int previewTicks_ = 0;
  Stage stage_ = Stage::kChooseFileSystem;
};

}  // namespace velmora::win32

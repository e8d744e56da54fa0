#include "window_report.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/core/rtf/guide_documents.h"
#include "app/core/layout/main_window_plan.h"
#include "app/core/results/result_columns.h"
#include "app/win32/font_choice.h"
#include "app/win32/main_window.h"
#include "app/win32/window_text.h"
#include "platform/utf8_path.h"
#include "platform/win32/wide_text.h"

#include <commctrl.h>
#include <richedit.h>

namespace velmora::win32 {

namespace {

// The sample files whose rows are ticked, as a user would before a restore.
constexpr const wchar_t* kTickedNames[] = {L"report.txt", L"random.bin"};
constexpr int kFileNameColumn = 1;
constexpr int kSizeColumn = 8;
constexpr int kClientWidth = 900;  // the size of the README's picture
constexpr int kClientHeight = 600;
// How many ticks of Timer1 the preview of a chosen row may take.
constexpr int kPreviewTicks = 200;


std::string FirstLine(const std::wstring& text) {
  std::wistringstream lines(text);
  std::wstring line;
  while (std::getline(lines, line, L'\r')) {
    while (!line.empty() && (line.front() == L'\n' || line.front() == L' ')) line.erase(line.begin());
    if (!line.empty()) return Utf8FromWide(line.substr(0, line.find(L'\n')));
  }
  return {};
}

// The pixel height of a font.
int FontHeight(HFONT font) {
  LOGFONTW description{};
  ::GetObjectW(font, sizeof description, &description);
  return std::abs(description.lfHeight);
}

// The size of the rows' tick boxes and the zoom of the guide's text.
std::string DpiLine(HWND list, HWND guide, int dpi) {
  int width = 0;
  int height = 0;
  ::ImageList_GetIconSize(ListView_GetImageList(list, LVSIL_STATE), &width, &height);
  int numerator = 0;
  int denominator = 0;
  ::SendMessageW(guide, EM_GETZOOM, reinterpret_cast<WPARAM>(&numerator), reinterpret_cast<LPARAM>(&denominator));
  const int percent = denominator == 0 ? 100 : numerator * 100 / denominator;
  return "dpi\t" + std::to_string(dpi) + "\ttickbox " + std::to_string(width) + "\tguide zoom " +
         std::to_string(percent) + "%\n";
}

// Tells `window` that it now lies on a screen of `dpi` dots per inch, with
// its frame scaled from `from` as the system would suggest.
void MoveToDpi(HWND window, int dpi, int from) {
  RECT frame;
  ::GetWindowRect(window, &frame);
  frame.right = frame.left + ::MulDiv(frame.right - frame.left, dpi, from);
  frame.bottom = frame.top + ::MulDiv(frame.bottom - frame.top, dpi, from);
  ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
}

// A click of the left mouse button at `at` in `window`'s client area.
void PostClick(HWND window, POINT at) {
  const LPARAM place = MAKELPARAM(at.x, at.y);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, place);
  ::PostMessageW(window, WM_LBUTTONUP, 0, place);
}

}  // namespace

void WindowReport::OnTick() {
  switch (stage_) {
    case Stage::kChooseFileSystem:
      StartScan();
      break;
    case Stage::kScanning:
      if (form_.form_->IsAnyWorkerRunning()) break;
      // As a user's mouse would: the first row's tick box, then the header
      // of the Size column.
      ClickTickBox(0);
      ClickHeader(kSizeColumn);
      stage_ = Stage::kClicked;
      break;
    case Stage::kClicked: {
      for (const wchar_t* name : kTickedNames) TickRowsNamed(name);
      // Back to the names, which the click on the Size column's header
      // scrolled away, as in the README's picture.
      const HWND list = form_.ui_.ListView2;
      ListView_Scroll(list, -::GetScrollPos(list, SB_HORZ), 0);
      if (!previewRow_.empty()) {
        ChooseRowNamed(previewRow_);
        stage_ = Stage::kPreviewing;
        break;
      }
      Write();
      stage_ = Stage::kWaitForClose;
      break;
    }
    case Stage::kPreviewing:
      if (!form_.preview_->ShowsPicture() && ++previewTicks_ < kPreviewTicks) break;
      Write();
      stage_ = Stage::kWaitForClose;
      break;
    case Stage::kWaitForClose: {
      std::error_code error;
      if (!std::filesystem::exists(PathFromUtf8(path_ + ".close"), error)) break;
      // After the screenshot: the window as moved to a screen with twice the
      // dots per inch, and back.
      ReportDpiChanges();
      stage_ = Stage::kClosing;
      ::PostMessageW(form_.Window(), WM_CLOSE, 0, 0);
      break;
    }
    case Stage::kClosing:
      break;
  }
}

void WindowReport::StartScan() {
  // Room for more rows than the first size shows, as in the README's picture.
  const int dpi = DpiOf(form_.Window());
  RECT frame{0, 0, Scaled(kClientWidth, dpi), Scaled(kClientHeight, dpi)};
  ::AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(::GetWindowLongPtrW(form_.Window(), GWL_STYLE)), FALSE, 0,
                             static_cast<UINT>(dpi));
  RECT now;
  ::GetWindowRect(form_.Window(), &now);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  ::SetWindowPos(form_.Window(), nullptr, (now.left + now.right - width) / 2, (now.top + now.bottom - height) / 2,
                 width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  const HWND fileSystems = form_.ui_.ComboBox1;
  // The first volume, never "Search for lost volumes…", which would ask first.
  if (!form_.form_->FileSystems().empty()) {
    ::SendMessageW(fileSystems, CB_SETCURSEL, 0, 0);
    form_.form_->ComboBox1Change();
    form_.form_->SpeedButton3Click();
  }
  stage_ = Stage::kScanning;
}

void WindowReport::ClickTickBox(int row) const {
  const HWND list = form_.ui_.ListView2;
  RECT item{};
  if (!ListView_GetItemRect(list, row, &item, LVIR_BOUNDS)) return;
  LVHITTESTINFO hit{};
  hit.pt.y = (item.top + item.bottom) / 2;
  for (hit.pt.x = item.left; hit.pt.x < item.right; ++hit.pt.x) {
    if (ListView_SubItemHitTest(list, &hit) == row && (hit.flags & LVHT_ONITEMSTATEICON) != 0) {
      PostClick(list, hit.pt);
      return;
    }
  }
}

void WindowReport::ClickHeader(int column) const {
  const HWND list = form_.ui_.ListView2;
  const HWND header = ListView_GetHeader(list);
  RECT cell{};
  if (!Header_GetItemRect(header, column, &cell)) return;
  // A column right of what the list shows is scrolled into view first, as a
  // user would before clicking it; posted, so that clicks posted before it
  // land where they were aimed.
  RECT shown{};
  ::GetClientRect(list, &shown);
  if (cell.right > shown.right) ::PostMessageW(list, LVM_SCROLL, static_cast<WPARAM>(cell.right - shown.right), 0);
  PostClick(header, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
}

void WindowReport::TickRowsNamed(const std::wstring& name) {
  for (std::size_t row = 0; row < form_.rows_.Size(); ++row) {
    if (form_.list_->CellText(row, kFileNameColumn) != name) continue;
    form_.rows_.SetChecked(row, true);
    form_.form_->RowTickChanged(true);
  }
  form_.list_->TicksChanged();
}

// Chosen as a click on it would: selected and focused, which starts its preview.
void WindowReport::ChooseRowNamed(const std::wstring& name) const {
  for (std::size_t row = 0; row < form_.rows_.Size(); ++row) {
    if (form_.list_->CellText(row, kFileNameColumn) != name) continue;
    const auto item = static_cast<int>(row);
    ListView_SetItemState(form_.ui_.ListView2, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(form_.ui_.ListView2, item, FALSE);
    return;
  }
}

void WindowReport::ReportDpiChanges() {
  const HWND list = form_.ui_.ListView2;
  const HWND guide = form_.help_->RichEditHelp();
  const int dpi = form_.dpi_;
  std::string lines = DpiLine(list, guide, dpi);
  for (const int shown : {2 * dpi, dpi}) {
    const int from = form_.dpi_;
    MoveToDpi(form_.Window(), shown, from);
    MoveToDpi(form_.help_->Window(), shown, from);
    lines += DpiLine(list, guide, shown);
  }
  report_ += lines;
  Save();
}

void WindowReport::Write() {
  std::ostringstream report;
  report << "caption\t" << Utf8FromWide(WindowText(form_.Window())) << '\n';
  for (const ToolButtonPlan& tool : MainWindowPlan::ToolButtons()) {
    report << "tool\t" << tool.name << '\t' << tool.caption << '\n';
    // The font its caption is drawn in: the largest up to 11 pixels that fits.
    RECT button{};
    const auto index = ::SendMessageW(form_.ui_.ToolBar1, TB_COMMANDTOINDEX, static_cast<WPARAM>(tool.id), 0);
    ::SendMessageW(form_.ui_.ToolBar1, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
    const HFONT font = TahomaFontToFit(MainWindowPlan::kFontHeight, form_.dpi_, WideFromUtf8(tool.caption),
                                       button.right - button.left -
                                           Scaled(MainWindowPlan::kToolCaptionPadding, form_.dpi_));
    report << "toolfont\t" << tool.name << '\t' << FontHeight(font) << '\n';
  }
  for (const NamedControl& control : NamedControls(form_.ui_, form_.Window())) {
    report << "control\t" << control.name << '\t' << Utf8FromWide(WindowText(control.window)) << '\t'
           << (::IsWindowVisible(control.window) ? "shown" : "hidden") << '\n';
  }
  for (int column = 0; column < ResultList::kColumnCount; ++column) {
    report << "column\t" << column << '\t' << ResultColumns::kCaptions[static_cast<std::size_t>(column)] << '\t'
           << ListView_GetColumnWidth(form_.ui_.ListView2, column) << '\n';
  }
  const HWND fileSystems = form_.ui_.ComboBox1;
  const auto items = static_cast<int>(::SendMessageW(fileSystems, CB_GETCOUNT, 0, 0));
  for (int item = 0; item < items; ++item) {
    std::wstring text(static_cast<std::size_t>(::SendMessageW(fileSystems, CB_GETLBTEXTLEN, item, 0)) + 1, L'\0');
    ::SendMessageW(fileSystems, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()));
    text.resize(text.find(L'\0'));
    report << "filesystem\t" << Utf8FromWide(text) << '\n';
  }
  report << "rows\t" << form_.rows_.Size() << '\t' << ListView_GetItemCount(form_.ui_.ListView2) << '\n';
  for (std::size_t row = 0; row < form_.rows_.Size(); ++row) {
    report << "row\t" << (form_.rows_.Checked(row) ? "ticked" : "unticked");
    for (int column = 1; column < ResultList::kColumnCount; ++column) {
      report << '\t' << Utf8FromWide(form_.list_->CellText(row, column));
    }
    report << '\n';
  }
  report << "panel0\t" << Utf8FromWide(form_.statusTexts_[0]) << '\n'
         << "panel1\t" << Utf8FromWide(form_.statusTexts_[1]) << '\n'
         << "message\t" << Utf8FromWide(form_.statusTexts_[2]) << '\n';
  // The restore guide, loaded as "Restore Guide" loads it, but not shown.
  std::string error;
  const std::string& base = form_.form_->Given().guideBase.empty() ? form_.form_->State().ProgramFolder
                                                                    : form_.form_->Given().guideBase;
  if (const auto guide = GuideDocuments::Read(base, GuideDocuments::kRestoreGuide, error)) {
    form_.LoadGuide(*guide);
    report << "guide\t" << Utf8FromWide(WindowText(form_.help_->Window())) << '\t' << FirstLine(form_.help_->Text())
           << '\n';
  } else {
    report << "guide\t" << error << '\n';
  }
  report << "end\n";
  report_ = report.str();
  Save();
}

// Written whole under another name first, so that the test never reads half of it.
void WindowReport::Save() const {
  const std::filesystem::path part = PathFromUtf8(path_ + ".part");
  std::ofstream(part, std::ios::binary) << report_;
  std::error_code ignored;
  std::filesystem::rename(part, PathFromUtf8(path_), ignored);
}

}  // namespace velmora::win32

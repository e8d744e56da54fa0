/*
 * Runs the result rows in an owner-data report list view, which keeps no items of its own: it asks
 * for every cell through LVN_GETDISPINFOW, and FillCell answers from the ResultList's indexes into
 * the RowStore and from its ticks. The constructor makes the control, its columns and its
 * subclass. SetUp then fits the font, the tick box images and the column widths to the dots per
 * inch. Ticks change only through the setTick_ callback, on a click on a state icon or on Space,
 * and each change is reported through Events. ListProc intercepts the header's notifications to
 * draw the lavender header and to keep hidden columns shut.
 */
#include "app/win32/result_list_view.h"

#include <array>

#include <algorithm>

#include "app/core/layout/lavender_palette.h"
#include "app/core/results/result_columns.h"
#include "app/win32/font_choice.h"
#include "app/win32/lavender_theme.h"
#include "platform/win32/wide_text.h"

#include <uxtheme.h>
#include <vsstyle.h>

namespace velmora::win32 {

namespace {

// State image 1 is image list entry 0. These values match the order in which SetTickBoxImages adds
// the unticked and ticked boxes.
constexpr int kTickUnchecked = 1;  // state image indexes of the tick boxes
constexpr int kTickChecked = 2;
// Left and right inset of each header caption, in device pixels.
constexpr int kHeaderTextMargin = 4;

// Pixel width of `text` in `font` on the window's screen, at its present dots per inch. The font
// that was selected before is put back before the DC is released.
int TextWidth(HWND window, HFONT font, std::string_view text) {
  const HDC dc = ::GetDC(window);
  const HGDIOBJ before = ::SelectObject(dc, font);
  const std::wstring wide = WideFromUtf8(text);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  ::SelectObject(dc, before);
  ::ReleaseDC(window, dc);
  return size.cx;
}

// A number with its digits grouped as the user's locale does ("1,048,576").
std::wstring GroupedNumber(std::uint64_t number) {
  // Comma and groups of three to begin with; the locale calls write over them.
  wchar_t thousands[8] = L",";
  wchar_t grouping[16] = L"3;0";
  ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, thousands, 8);
  ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SGROUPING, grouping, 16);
  NUMBERFMTW format{};
  format.NumDigits = 0;
  format.LeadingZero = 1;  // else 0 shows as nothing
  // Only the leading digit of the locale's grouping string is used: "3;0" gives 3, so 1048576
  // becomes "1,048,576". A string that does not start with a digit falls back to 3.
  format.Grouping = static_cast<UINT>(grouping[0] >= L'0' && grouping[0] <= L'9' ? grouping[0] - L'0' : 3);
  // NUMBERFMTW needs a decimal separator, but with NumDigits 0 it never shows.
  wchar_t decimal[] = L".";
  format.lpDecimalSep = decimal;
  format.lpThousandSep = thousands;
  const std::wstring digits = std::to_wstring(number);
  wchar_t grouped[64] = L"";
  // When formatting fails, the ungrouped digits are shown instead.
  if (::GetNumberFormatEx(LOCALE_NAME_USER_DEFAULT, 0, digits.c_str(), &format, grouped, 64) == 0) return digits;
  return grouped;
}

// The button theme's parts as drawn at `dpi` (Windows 10 1703 and later; the
// import library lacks the call, so it is looked up once), else at the
// system's dots per inch. Null without a theme.
HTHEME OpenButtonTheme(HWND list, int dpi) {
  using OpenForDpi = HTHEME(WINAPI*)(HWND, LPCWSTR, UINT);
  static const OpenForDpi openForDpi = [] {
    const HMODULE uxtheme = ::GetModuleHandleW(L"uxtheme.dll");
    const FARPROC call = uxtheme == nullptr ? nullptr : ::GetProcAddress(uxtheme, "OpenThemeDataForDpi");
    // The cast through void* turns FARPROC into the typed pointer.
    return reinterpret_cast<OpenForDpi>(reinterpret_cast<void*>(call));
  }();
  return openForDpi != nullptr ? openForDpi(list, L"BUTTON", static_cast<UINT>(dpi)) : ::OpenThemeData(list, L"BUTTON");
}

// One tick box, unticked or ticked, drawn as the system's theme draws it at
// `dpi` (without a theme, as the classic look does), on the list's colour.
HBITMAP TickBoxImage(HWND list, int size, int dpi, bool ticked) {
  BITMAPINFO format{};
  // A size-by-size 32-bit bitmap; the negative height makes it top-down.
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  // The list's DC is needed only to make the bitmap and the memory DC, so it is released at once.
  const HDC screen = ::GetDC(list);
  const HBITMAP image = ::CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(list, screen);
  const HGDIOBJ before = ::SelectObject(dc, image);
  RECT all{0, 0, size, size};
  ::FillRect(dc, &all, BrushOf(LavenderPalette::kList));
  if (const HTHEME theme = OpenButtonTheme(list, dpi)) {
    SIZE box{};
    ::GetThemePartSize(theme, dc, BP_CHECKBOX, CBS_UNCHECKEDNORMAL, nullptr, TS_DRAW, &box);
    // The themed box is centred in the square: size 20 with a 13-pixel box gives 3..16 on both
    // axes.
    RECT place{(size - box.cx) / 2, (size - box.cy) / 2, (size + box.cx) / 2, (size + box.cy) / 2};
    ::DrawThemeBackground(theme, dc, BP_CHECKBOX, ticked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL, &place, nullptr);
    ::CloseThemeData(theme);
  } else {
    // Classic look: the frame control is inset by 2 scaled pixels on each side.
    RECT place = all;
    ::InflateRect(&place, -Scaled(2, dpi), -Scaled(2, dpi));
    ::DrawFrameControl(dc, &place, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (ticked ? DFCS_CHECKED : 0));
  }
  ::SelectObject(dc, before);
  ::DeleteDC(dc);
  // The bitmap is selected out before the DC is deleted, so the caller can add it to an image list
  // and delete it.
  return image;
}

// The list's tick boxes, `size` pixels square, drawn for `dpi`. Unticked
// first (state image 1), then ticked.
void SetTickBoxImages(HWND list, int size, int dpi) {
  // Room for exactly the two images.
  const HIMAGELIST images = ::ImageList_Create(size, size, ILC_COLOR32, 2, 0);
  for (const bool ticked : {false, true}) {
    // The bitmap is deleted once added, since the image list holds its own copy.
    const HBITMAP image = TickBoxImage(list, size, dpi, ticked);
    ::ImageList_Add(images, image, nullptr);
    ::DeleteObject(image);
  }
  // The list destroys the one it holds when it goes; the one it gives back is ours.
  if (const HIMAGELIST old = ListView_SetImageList(list, images, LVSIL_STATE)) ::ImageList_Destroy(old);
}

}  // namespace

// The view keeps references to `rows` and `master`; they are read on every paint. The row count
// reaches the list only through RowsReset and RowsAppended.
ResultListView::ResultListView(HWND parent, int id, HINSTANCE instance, const ResultList& rows, const RowStore& master,
                               std::function<void(std::size_t, bool)> setTick, Events events)
    : rows_(rows), master_(master), setTick_(std::move(setTick)), events_(std::move(events)) {
  list_ = ::CreateWindowExW(0, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_OWNERDATA |
                                LVS_SHOWSELALWAYS,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  // LVS_EX_CHECKBOXES makes the list view create the state image list that SetUp measures, and
  // LVS_EX_INFOTIP enables LVN_GETINFOTIPW.
  ListView_SetExtendedListViewStyle(list_, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER |
                                               LVS_EX_FLATSB | LVS_EX_INFOTIP);
  ListView_SetBkColor(list_, ColorOf(LavenderPalette::kList));
  ListView_SetTextBkColor(list_, ColorOf(LavenderPalette::kList));
  ListView_SetTextColor(list_, ColorOf(LavenderPalette::kInputText));
  ::SetWindowSubclass(list_, ListProc, 0, reinterpret_cast<DWORD_PTR>(this));
  // Columns are inserted in model order, so every iSubItem is the model column index that
  // ResultColumns and CellText expect. The widths set here are replaced in SetUp.
  for (int column = 0; column < ResultList::kColumnCount; ++column) {
    const std::wstring caption = WideFromUtf8(ResultColumns::kCaptions[static_cast<std::size_t>(column)]);
    LVCOLUMNW item{};
    item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    item.fmt = ResultColumns::RightAligned(column) ? LVCFMT_RIGHT : LVCFMT_LEFT;
    item.cx = ResultColumns::kWidths[static_cast<std::size_t>(column)];
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    item.iSubItem = column;
    ListView_InsertColumn(list_, column, &item);
  }
  // "Recoverable" beside the name, where it is seen without scrolling.
  std::array<int, ResultList::kColumnCount> order = ResultColumns::kShownOrder;
  // Only the order on screen changes; the indexes stay the model's.
  ListView_SetColumnOrderArray(list_, ResultList::kColumnCount, order.data());
}

void ResultListView::SetUp(HFONT font, int dpi) {
  ::SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // The list view makes its tick boxes only once, for the screen it was made
  // on: they are drawn anew for each, at the size the list view chose there.
  if (tickBoxSize_ == 0) {
    int width = 0;
    int height = 0;
    const HIMAGELIST own = ListView_GetImageList(list_, LVSIL_STATE);
    tickBoxSize_ = own != nullptr && ::ImageList_GetIconSize(own, &width, &height) ? width : Scaled(16, dpi);
    tickBoxDpi_ = dpi;
  }
  // The recorded size follows the new dots per inch: 16 pixels made at 96 become MulDiv(16, 144,
  // 96) = 24 at 144.
  SetTickBoxImages(list_, ::MulDiv(tickBoxSize_, dpi, tickBoxDpi_), dpi);
  // Widths in pixels at 96 dots per inch, as the layout gives them.
  const auto width = [this, font, dpi](std::string_view text) {
    // Measured pixels go back to 96 dots per inch: 150 pixels at 144 become 100.
    return ::MulDiv(TextWidth(list_, font, text), USER_DEFAULT_SCREEN_DPI, dpi);
  };
  for (int column = 0; column < ResultList::kColumnCount; ++column) {
    // Hidden columns get width 0. The others get the width that ResultColumns computes from the
    // measurements, which is scaled back to `dpi` below.
    const int shown = ResultColumns::Hidden(column) ? 0 : ResultColumns::Width(column, width, width);
    ListView_SetColumnWidth(list_, column, Scaled(shown, dpi));
  }
}

void ResultListView::RowsReset() {
  // The selection and focus of every item (-1) are cleared before the count changes, so no index
  // from the old rows stays selected.
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  // The new count makes the list ask again for every visible cell.
  ListView_SetItemCountEx(list_, static_cast<int>(rows_.Size()), 0);
  ::InvalidateRect(list_, nullptr, TRUE);
}

void ResultListView::RowsAppended() {
  // Only the count grows: the scroll position is kept and the cells already shown are not redrawn.
  ListView_SetItemCountEx(list_, static_cast<int>(rows_.Size()), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

// No erase is needed; each redrawn cell reads its tick again through FillCell.
void ResultListView::TicksChanged() { ::InvalidateRect(list_, nullptr, FALSE); }

RECT ResultListView::TickHeaderCell() const {
  RECT cell{};
  Header_GetItemRect(Header(), ResultList::kTickColumn, &cell);
  ::MapWindowPoints(Header(), ::GetParent(list_), reinterpret_cast<POINT*>(&cell), 2);
  return cell;
}

void ResultListView::EnsureTickColumnWidth(int width) {
  // The column is only ever widened here, never narrowed.
  if (ListView_GetColumnWidth(list_, ResultList::kTickColumn) < width) {
    ListView_SetColumnWidth(list_, ResultList::kTickColumn, width);
  }
}

std::wstring ResultListView::CellText(std::size_t row, int column) const {
  const auto text = ResultList::ColumnText(column);
  // Empty for a column that shows no text, for a row past the end, or for a master index outside
  // the store.
  if (!text || row >= rows_.Size() || rows_.MasterIndex(row) >= master_.Size()) return {};
  const FoundRow& found = master_[rows_.MasterIndex(row)];
  // Sizes are shown grouped by locale, for example 1048576 as "1,048,576".
  if (*text == RowColumn::kSize) return GroupedNumber(found.size);
  return WideFromUtf8(master_.Text(found, *text));
}

void ResultListView::FillCell(NMLVDISPINFOW& info) const {
  LVITEMW& item = info.item;
  const auto row = static_cast<std::size_t>(item.iItem);
  if (item.iItem < 0 || row >= rows_.Size()) return;
  // lstrcpynW cuts the text to the buffer, terminator included.
  if ((item.mask & LVIF_TEXT) != 0 && item.pszText != nullptr && item.cchTextMax > 0) {
    const std::wstring text = CellText(row, item.iSubItem);
    ::lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
  }
  if ((item.mask & LVIF_STATE) != 0) {
    // Only the tick state is answered; stateMask says that only the state image bits are set.
    item.state = INDEXTOSTATEIMAGEMASK(rows_.Checked(row) ? kTickChecked : kTickUnchecked);
    item.stateMask = LVIS_STATEIMAGEMASK;
  }
}

bool ResultListView::OnNotify(const NMHDR& header, LRESULT& result) {
  // Notifications from other windows, the header's among them, are left to the caller.
  if (header.hwndFrom != list_) return false;
  switch (header.code) {
    case LVN_GETDISPINFOW:
      FillCell(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
      result = 0;
      return true;
    case NM_CLICK:
    case NM_DBLCLK:
      OnClick(reinterpret_cast<const NMITEMACTIVATE&>(header));
      result = 0;
      return true;
    case LVN_KEYDOWN:
      OnKeyDown(reinterpret_cast<const NMLVKEYDOWN&>(header));
      result = 0;
      return true;
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      // The XOR isolates the bits that changed, so only focus changes are reported. The new owner
      // of the focus is given, or -1 when no row has it.
      const bool focusChanged = (change.uChanged & LVIF_STATE) != 0 &&
                                ((change.uNewState ^ change.uOldState) & LVIS_FOCUSED) != 0;
      if (focusChanged && events_.rowFocused) {
        events_.rowFocused((change.uNewState & LVIS_FOCUSED) != 0 ? change.iItem : -1);
      }
      result = 0;
      return true;
    }
    case LVN_COLUMNCLICK:
      if (events_.columnClicked) events_.columnClicked(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      result = 0;
      return true;
    case LVN_GETINFOTIPW:
      FillInfoTip(*reinterpret_cast<NMLVGETINFOTIPW*>(const_cast<NMHDR*>(&header)));
      result = 0;
      return true;
    case LVN_ENDSCROLL:
      // After scrolling, the header cells may have moved.
      if (events_.headerMoved) events_.headerMoved();
      result = 0;
      return true;
    case NM_CUSTOMDRAW:
      // Custom draw is the only case whose result is not 0.
      result = OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
      return true;
    default:
      return false;
  }
}

// A row's tooltip: its whole file name, and its folder, which the columns
// may cut short.
void ResultListView::FillInfoTip(NMLVGETINFOTIPW& tip) const {
  // The tip is built from the columns that show long text, starting at column 1 and skipping empty
  // cells, one per line. It is cut to the tip's buffer.
  if (tip.iItem < 0 || tip.pszText == nullptr || tip.cchTextMax <= 0) return;
  std::wstring text;
  for (int column = 1; column < ResultList::kColumnCount; ++column) {
    if (!ResultColumns::ShowsLongText(column)) continue;
    const std::wstring cell = CellText(static_cast<std::size_t>(tip.iItem), column);
    if (cell.empty()) continue;
    if (!text.empty()) text += L"\r\n";
    text += cell;
  }
  ::lstrcpynW(tip.pszText, text.c_str(), tip.cchTextMax);
}

// The click that lands on a row's tick box turns it over.
void ResultListView::OnClick(const NMITEMACTIVATE& click) {
  LVHITTESTINFO hit{};
  hit.pt = click.ptAction;
  // Only a hit on a row's state icon, its tick box, changes anything; a click elsewhere on the row
  // does nothing here.
  if (ListView_SubItemHitTest(list_, &hit) < 0 || (hit.flags & LVHT_ONITEMSTATEICON) == 0) return;
  const auto row = static_cast<std::size_t>(hit.iItem);
  if (row >= rows_.Size()) return;
  // The tick is turned over, and only that row is redrawn.
  const bool checked = !rows_.Checked(row);
  setTick_(row, checked);
  ListView_RedrawItems(list_, hit.iItem, hit.iItem);
  if (events_.rowTickChanged) events_.rowTickChanged(checked);
}

// Space turns over the focused row's tick, and gives the selected rows the same.
void ResultListView::OnKeyDown(const NMLVKEYDOWN& key) {
  if (key.wVKey == VK_SPACE) ToggleFocusedRow();
}

// The focused row decides the new state, and every selected row gets that same state. With an
// unticked focused row and three selected rows, ticked or not, all of them end up ticked. A
// negative or out-of-range focus does nothing.
void ResultListView::ToggleRows(int focused) {
  if (focused < 0 || static_cast<std::size_t>(focused) >= rows_.Size()) return;
  const bool checked = !rows_.Checked(static_cast<std::size_t>(focused));
  setTick_(static_cast<std::size_t>(focused), checked);
  for (int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(list_, row, LVNI_SELECTED)) {
    if (static_cast<std::size_t>(row) < rows_.Size()) setTick_(static_cast<std::size_t>(row), checked);
  }
  ::InvalidateRect(list_, nullptr, FALSE);
  if (events_.rowTickChanged) events_.rowTickChanged(checked);
}

// Selected rows in the lavender selection colour, not the system's.
LRESULT ResultListView::OnCustomDraw(NMLVCUSTOMDRAW& draw) const {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Per-row notifications are needed to recolour each row.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const int row = static_cast<int>(draw.nmcd.dwItemSpec);
      const bool enabled = ::IsWindowEnabled(list_) != FALSE;
      // The colours follow whether the list is enabled.
      draw.clrText = ColorOf(enabled ? LavenderPalette::kInputText : LavenderPalette::kDisabledText);
      draw.clrTextBk = ColorOf(enabled ? LavenderPalette::kList : LavenderPalette::kListDisabled);
      if (ListView_GetItemState(list_, row, LVIS_SELECTED) != 0) {
        // Clearing CDIS_SELECTED keeps the control from painting the system highlight over the
        // lavender selection colour.
        draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
        draw.clrTextBk = ColorOf(LavenderPalette::kSelection);
      }
      // CDRF_NEWFONT makes the control use the colours set above.
      return CDRF_NEWFONT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

// The header's cells in the lavender gradient; the columns that hold texts
// only for recovery cannot be widened into view.
bool ResultListView::OnHeaderNotify(const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case HDN_BEGINTRACKW:
    case HDN_BEGINTRACKA:
    case HDN_DIVIDERDBLCLICKW:
    case HDN_DIVIDERDBLCLICKA: {
      const int column = reinterpret_cast<const NMHEADERW&>(header).iItem;
      // For hidden columns, returning TRUE cancels both the drag and the divider double click, so
      // they stay at width 0. Other columns go to the default handling.
      if (column < 0 || !ResultColumns::Hidden(column)) return false;
      result = TRUE;
      return true;
    }
    case HDN_ITEMCHANGEDW:
    case HDN_ITEMCHANGEDA:
      if (events_.headerMoved) events_.headerMoved();
      // The change is reported, but default handling still goes on.
      return false;
    case NM_CUSTOMDRAW: {
      auto& draw = *reinterpret_cast<NMCUSTOMDRAW*>(const_cast<NMHDR*>(&header));
      if (draw.dwDrawStage == CDDS_PREPAINT) {
        RECT all;
        ::GetClientRect(header.hwndFrom, &all);
        // The whole header is filled, including the space right of the last column, before each
        // cell is drawn.
        FillGradient(draw.hdc, all, LavenderPalette::kHeaderTop, LavenderPalette::kHeaderBottom);
        result = CDRF_NOTIFYITEMDRAW;
        return true;
      }
      if (draw.dwDrawStage != CDDS_ITEMPREPAINT) return false;
      const int column = static_cast<int>(draw.dwItemSpec);
      RECT cell = draw.rc;
      FillGradient(draw.hdc, cell, LavenderPalette::kHeaderTop, LavenderPalette::kHeaderBottom);
      // One-pixel separators on each cell's right and bottom edges.
      const RECT right{cell.right - 1, cell.top, cell.right, cell.bottom};
      const RECT bottom{cell.left, cell.bottom - 1, cell.right, cell.bottom};
      ::FillRect(draw.hdc, &right, BrushOf(LavenderPalette::kHeaderLine));
      ::FillRect(draw.hdc, &bottom, BrushOf(LavenderPalette::kHeaderLine));
      // dwItemSpec is the column's model index, which picks its caption.
      const std::wstring caption = WideFromUtf8(ResultColumns::kCaptions[static_cast<std::size_t>(column)]);
      ::SetBkMode(draw.hdc, TRANSPARENT);
      ::SetTextColor(draw.hdc, ColorOf(LavenderPalette::kText));
      cell.left += kHeaderTextMargin;
      cell.right -= kHeaderTextMargin;
      ::DrawTextW(draw.hdc, caption.c_str(), static_cast<int>(caption.size()), &cell,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                      (ResultColumns::RightAligned(column) ? DT_RIGHT : DT_LEFT));
      // The control draws nothing over the cell.
      result = CDRF_SKIPDEFAULT;
      return true;
    }
    default:
      return false;
  }
}

LRESULT CALLBACK ResultListView::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
  auto* view = reinterpret_cast<ResultListView*>(self);
  if (message == WM_NOTIFY) {
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    LRESULT result = 0;
    // The header sends its notifications to the list view, its parent, so only the subclass sees
    // them. Those that OnHeaderNotify handles return its result; all others reach the list view.
    if (header.hwndFrom == view->Header() && view->OnHeaderNotify(header, result)) return result;
  }
  const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
  // Reported after default processing, once the header is in its new place.
  if (message == WM_HSCROLL || message == WM_SIZE) {
    if (view->events_.headerMoved) view->events_.headerMoved();
  }
  // The subclass is taken off as the window's last message passes.
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, ListProc, 0);
  return result;
}

}  // namespace velmora::win32

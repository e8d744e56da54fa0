#pragma once
#include <functional>
#include <string>

#include "app/core/results/result_list.h"
#include "search/row_store.h"

#include <windows.h>
#include <commctrl.h>

namespace velmora::win32 {

// ListView2 on Win32: a report-style list view in owner-data mode, so that
// a hundred thousand rows cost only their indexes and ticks, which the
// result list keeps; the list view asks for each cell's text as it draws it.
// A tick box stands in front of every row; clicking a column's header asks
// for the rows to be sorted by it.
class ResultListView {
 public:
  struct Events {
    std::function<void(bool checked)> rowTickChanged;  // the user ticked or unticked rows
    std::function<void(int column)> columnClicked;
    std::function<void()> headerMoved;  // Check All must follow the tick column's header cell
    std::function<void(int row)> rowFocused;  // the focused row changed (-1: none)
  };

  ResultListView(HWND parent, int id, HINSTANCE instance, const ResultList& rows, const RowStore& master,
                 std::function<void(std::size_t row, bool checked)> setTick, Events events);

  HWND Window() const { return list_; }
  HWND Header() const { return ListView_GetHeader(list_); }
  // Columns, fonts, widths and the rows' tick boxes for the screen's dots
  // per inch; again whenever the window moves to a screen with others.
  void SetUp(HFONT font, int dpi);

  // The rows changed as a whole (cleared, sorted), grew, or changed ticks.
  void RowsReset();
  void RowsAppended();
  void TicksChanged();

  // Space and Enter: turns over the focused row's tick, and gives the
  // selected rows the same.
  void ToggleFocusedRow() { ToggleRows(ListView_GetNextItem(list_, -1, LVNI_FOCUSED)); }
  // The tick column's header cell in the parent's client coordinates.
  RECT TickHeaderCell() const;
  // Makes the tick column at least `width` wide.
  void EnsureTickColumnWidth(int width);

  // The text a row shows in a column, as the list draws it.
  std::wstring CellText(std::size_t row, int column) const;

  // WM_NOTIFY from the list view; true when handled, with its result.
  bool OnNotify(const NMHDR& header, LRESULT& result);

 private:
  static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self);
  bool OnHeaderNotify(const NMHDR& header, LRESULT& result);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw) const;
  void OnClick(const NMITEMACTIVATE& click);
  void OnKeyDown(const NMLVKEYDOWN& key);
  void FillCell(NMLVDISPINFOW& info) const;
  void FillInfoTip(NMLVGETINFOTIPW& tip) const;
  void ToggleRows(int focused);

  const ResultList& rows_;
  const RowStore& master_;
  std::function<void(std::size_t, bool)> setTick_;
  Events events_;
  HWND list_ = nullptr;
  // The size of the list view's own tick boxes, and the dots per inch they
  // were made for; 0 before the first SetUp.
  int tickBoxSize_ = 0;
  int tickBoxDpi_ = USER_DEFAULT_SCREEN_DPI;
};

}  // namespace velmora::win32

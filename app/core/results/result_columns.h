#pragma once
#include <array>
#include <functional>
#include <string_view>

#include "app/core/results/result_list.h"

namespace velmora {

// The columns of the result list as both window layers show them: caption,
// width, and how the texts sit in them.
struct ResultColumns {
  static constexpr std::array<const char*, ResultList::kColumnCount> kCaptions = {
      "", "File name", "attribute", "deleted", "clusters", "itemindexes", "Create Date", "Modification Date",
      "Size", "Recoverable", "Folder"};
  // Widths as the layout gives them; 0 hides a column that still holds its texts.
  static constexpr std::array<int, ResultList::kColumnCount> kWidths = {70, 240, 100, 0, 0, 0, 100, 100, 80, 150, 200};
  // The order in which the list shows its columns, by their numbers above:
  // "Recoverable" right after the name, where it is seen without scrolling.
  static constexpr std::array<int, ResultList::kColumnCount> kShownOrder = {0, 1, 9, 2, 3, 4, 5, 6, 7, 8, 10};
  // What a date cell and a size cell need room for (sizes below 100 MB whole).
  static constexpr std::string_view kDateSample = "0000-00-00  00:00";
  static constexpr std::string_view kSizeSample = "00,000,000";
  static constexpr std::string_view kRecoverableSample = "100% recoverable (overwritten)";
  static constexpr int kCellPadding = 16;

  static bool Hidden(int column) { return kWidths[static_cast<std::size_t>(column)] == 0; }
  // Numbers stand to the right of their column.
  static bool RightAligned(int column) { return ResultList::ColumnText(column) == RowColumn::kSize; }
  // Texts that can be longer than their column: their whole text is the
  // cell's tooltip.
  static bool ShowsLongText(int column) {
    const auto text = ResultList::ColumnText(column);
    return text == RowColumn::kFileName || text == RowColumn::kFolder;
  }

  // A shown column's width: as the layout gives it, or wider where the font
  // in use needs more for the caption, a date or a size. The two functions
  // give a text's width in pixels in the header's font and in the rows' font;
  // `cellPadding` is what the list takes around a cell's text.
  static int Width(int column, const std::function<int(std::string_view)>& headerTextWidth,
                   const std::function<int(std::string_view)>& rowTextWidth, int cellPadding = kCellPadding);
};

}  // namespace velmora

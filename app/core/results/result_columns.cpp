/*
 * Starts from the layout's width and widens it to fit the caption plus padding. Date, size and
 * recoverable columns also widen to fit their sample text in the rows' font. Example: Size with
 * layout 80, a 92-pixel sample and padding 16 gives 108.
 */
#include "app/core/results/result_columns.h"

#include <algorithm>

namespace velmora {

int ResultColumns::Width(int column, const std::function<int(std::string_view)>& headerTextWidth,
                         const std::function<int(std::string_view)>& rowTextWidth, int cellPadding) {
  const auto index = static_cast<std::size_t>(column);
  int width = std::max(kWidths[index], headerTextWidth(kCaptions[index]) + cellPadding);
  const auto text = ResultList::ColumnText(column);
  if (text == RowColumn::kCreated || text == RowColumn::kModified) {
    width = std::max(width, rowTextWidth(kDateSample) + cellPadding);
  } else if (text == RowColumn::kSize) {
    width = std::max(width, rowTextWidth(kSizeSample) + cellPadding);
  } else if (text == RowColumn::kRecoverable) {
    width = std::max(width, rowTextWidth(kRecoverableSample) + cellPadding);
  }
  return width;
}

}  // namespace velmora

#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "search/found_row.h"
#include "search/row_store.h"

namespace velmora {

// The rows of the result list (ListView2): rows of the master list by their
// index there, each with its tick, in the order shown. Column 0 holds the
// ticks; columns 1 to 10 show the row's texts in RowColumn order.
class ResultList {
 public:
  static constexpr int kTickColumn = 0;
  static constexpr int kColumnCount = 1 + kRowColumnCount;

  // The row text a column shows; nothing for the tick column.
  static std::optional<RowColumn> ColumnText(int column);

  std::size_t Size() const { return rows_.size(); }
  std::size_t MasterIndex(std::size_t row) const { return rows_[row].master; }
  bool Checked(std::size_t row) const { return rows_[row].checked; }
  void SetChecked(std::size_t row, bool checked) { rows_[row].checked = checked; }
  void SetAllChecked(bool checked);
  void Clear() { rows_.clear(); }
  // Appends unticked rows.
  void Append(const std::vector<std::size_t>& masterIndexes);
  std::vector<std::size_t> CheckedMasterIndexes() const;

  // ListView2ColumnClick: remembers the column and sorts the rows by it, in
  // rising order, with ListView2Compare; rows that compare equal keep their
  // order.
  void SortBy(int column, const RowStore& master);
  int SortColumn() const { return sortColumn_; }

  // The comparison of two rows by SortColumn: the rows' texts in that column
  // by CompareRowTexts (all rows are equal by the tick column); the size
  // and recoverable columns compare numbers.
  int ListView2Compare(const RowStore& master, const FoundRow& a, const FoundRow& b) const;

 private:
  struct Row {
    std::size_t master;
    bool checked;
  };

  std::vector<Row> rows_;
  int sortColumn_ = 0;
};

}  // namespace velmora

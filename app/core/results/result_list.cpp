/*
 * Keeps the shown rows as master-list indexes with ticks and sorts them by column. Size and
 * recoverable sort by number keys, and the other text columns by CompareRowTexts on UTF-16 texts.
 * The tick column and out-of-range columns leave the order as it is, and SortBy and
 * ListView2Compare use the same keys.
 */
#include "app/core/results/result_list.h"

#include <algorithm>
#include <string>

#include "platform/utf16.h"
#include "search/row_compare.h"

namespace velmora {

namespace {

int CompareNumbers(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// The recoverable column's order: by percent, an unknown state first, and a
// partly overwritten file ahead of a wholly overwritten one of the same percent.
std::uint64_t RecoverableKey(const FoundRow& row) {
  const Recoverability& r = row.recoverability;
  if (r.state == RecoverabilityState::kUnknown) return 0;
  // Example: 80% partial is 1 + 160 + 1 = 162, 80% overwritten is 161, 81% overwritten is 163;
  // unknown is 0, below every known state.
  return 1 + std::uint64_t{r.percent} * 2 + (r.state == RecoverabilityState::kOverwritten ? 0 : 1);
}

}  // namespace

std::optional<RowColumn> ResultList::ColumnText(int column) {
  // Columns 1 to kColumnCount - 1 map to RowColumn values from 0; anything else, negative
  // included, gives nothing.
  if (column <= kTickColumn || column >= kColumnCount) return std::nullopt;
  return static_cast<RowColumn>(column - 1);
}

void ResultList::SetAllChecked(bool checked) {
  for (Row& row : rows_) row.checked = checked;
}

void ResultList::Append(const std::vector<std::size_t>& masterIndexes) {
  rows_.reserve(rows_.size() + masterIndexes.size());
  // Existing rows and their ticks stay; an index already shown is added again as a second row.
  for (std::size_t index : masterIndexes) rows_.push_back({index, false});
}

std::vector<std::size_t> ResultList::CheckedMasterIndexes() const {
  std::vector<std::size_t> checked;
  for (const Row& row : rows_) {
    if (row.checked) checked.push_back(row.master);
  }
  return checked;
}

int ResultList::ListView2Compare(const RowStore& master, const FoundRow& a, const FoundRow& b) const {
  const auto column = ColumnText(sortColumn_);
  if (!column) return 0;
  if (*column == RowColumn::kSize) return CompareNumbers(a.size, b.size);
  if (*column == RowColumn::kRecoverable) return CompareNumbers(RecoverableKey(a), RecoverableKey(b));
  return CompareRowTexts(Utf8ToUtf16(master.Text(a, *column)), Utf8ToUtf16(master.Text(b, *column)));
}

void ResultList::SortBy(int column, const RowStore& master) {
  sortColumn_ = column;
  const auto text = ColumnText(column);
  // sortColumn_ is still stored, so ListView2Compare also answers 0 for this column.
  if (!text) return;  // every row equals every other
  if (*text == RowColumn::kSize) {
    std::ranges::stable_sort(rows_, {}, [&master](const Row& row) { return master[row.master].size; });
    return;
  }
  if (*text == RowColumn::kRecoverable) {
    std::ranges::stable_sort(rows_, {}, [&master](const Row& row) { return RecoverableKey(master[row.master]); });
    return;
  }
  // Each row's text once, not once per comparison.
  std::vector<std::pair<std::u16string, Row>> keyed;
  keyed.reserve(rows_.size());
  // Each row is copied with its tick, so ticks follow their rows through the sort.
  for (const Row& row : rows_) keyed.emplace_back(Utf8ToUtf16(master.Text(master[row.master], *text)), row);
  std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) { return CompareRowTexts(a.first, b.first) < 0; });
  // keyed holds exactly rows_.size() entries, written back in sorted order.
  for (std::size_t i = 0; i < keyed.size(); ++i) rows_[i] = keyed[i].second;
}

}  // namespace velmora

/*
 * Serves the result list to a view as a table whose rows hold only a master index and a tick, in
 * the ResultList. Each text is read from the shared RowStore only when the view asks for it. Clear
 * resets the model and Append inserts at the end, each wrapped in the matching begin/end calls so
 * attached views stay in step. Ticking goes through setData, which also emits RowTickChanged.
 * SortBy reorders rows_ inside a layout change and moves persistent indexes, and with them the
 * view's selection, to each row's new position.
 */
#include "app/window/result_list_model.h"

#include <unordered_map>

#include <QLocale>

#include "app/core/results/result_columns.h"

namespace velmora {

namespace {

// A number with its digits grouped as the user's locale does, also in the C
// locale, which leaves them ungrouped by default.
QString GroupedNumber(std::uint64_t number) {
  QLocale locale;
  // Example: 1048576 becomes "1,048,576" in an English locale, and is grouped in the C locale too.
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale.toString(static_cast<qulonglong>(number));
}

}  // namespace

ResultListModel::ResultListModel(const RowStore& master, QObject* parent)
    : QAbstractTableModel(parent), master_(master) {}

int ResultListModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has children, so any valid parent has no rows and no
  // columns.
  return parent.isValid() ? 0 : static_cast<int>(rows_.Size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ResultList::kColumnCount;
}

// A row is served only when it lies inside the list and its master index lies inside the store.
// Otherwise data and Text give nothing, and setData refuses.
bool ResultListModel::HasMasterRow(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < rows_.Size() &&
         rows_.MasterIndex(static_cast<std::size_t>(row)) < master_.Size();
}

QString ResultListModel::Text(int row, int column) const {
  const auto text = ResultList::ColumnText(column);
  // Columns without text of their own get an empty string. Sizes are formatted here, and every
  // other column's text comes from the store.
  if (!text || !HasMasterRow(row)) return {};
  const FoundRow& found = master_[rows_.MasterIndex(static_cast<std::size_t>(row))];
  if (*text == RowColumn::kSize) return GroupedNumber(found.size);
  return QString::fromStdString(master_.Text(found, *text));
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !HasMasterRow(index.row())) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (role == Qt::CheckStateRole && index.column() == ResultList::kTickColumn) {
    return rows_.Checked(row) ? Qt::Checked : Qt::Unchecked;
  }
  // Tooltips repeat the displayed text only in columns that ShowsLongText marks, where the cell
  // may be too narrow for it.
  if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && ResultColumns::ShowsLongText(index.column()))) {
    return Text(index.row(), index.column());
  }
  if (role == Qt::TextAlignmentRole && ResultColumns::RightAligned(index.column())) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= ResultList::kColumnCount) {
    return {};
  }
  return QString::fromLatin1(ResultColumns::kCaptions[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == ResultList::kTickColumn) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool ResultListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || index.column() != ResultList::kTickColumn || !HasMasterRow(index.row())) {
    return false;
  }
  // Any state other than Checked, partial included, counts as unticked.
  const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
  rows_.SetChecked(static_cast<std::size_t>(index.row()), checked);
  emit dataChanged(index, index, {Qt::CheckStateRole});
  emit RowTickChanged(checked);
  return true;
}

void ResultListModel::Clear() {
  beginResetModel();
  rows_.Clear();
  endResetModel();
}

void ResultListModel::Append(const std::vector<std::size_t>& masterIndexes) {
  if (masterIndexes.empty()) return;
  const int first = static_cast<int>(rows_.Size());
  // Example: with 10 rows, appending 3 inserts rows 10 to 12.
  beginInsertRows({}, first, first + static_cast<int>(masterIndexes.size()) - 1);
  rows_.Append(masterIndexes);
  endInsertRows();
}

void ResultListModel::SetAllChecked(bool checked) {
  rows_.SetAllChecked(checked);
  // The ticks are set even on an empty list, but a change is signalled only when there are rows,
  // since index(-1, …) would be invalid.
  if (rows_.Size() == 0) return;
  emit dataChanged(index(0, ResultList::kTickColumn), index(rowCount() - 1, ResultList::kTickColumn),
                   {Qt::CheckStateRole});
}

void ResultListModel::SortBy(int column) {
  // Persistent indexes follow their master index, not their row number. If master 7 sat at row 2
  // before sorting and lands at row 40, an index on row 2 becomes row 40 in the same column.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<std::size_t> masterOfRow;
  masterOfRow.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before) masterOfRow.push_back(rows_.MasterIndex(static_cast<std::size_t>(index.row())));
  rows_.SortBy(column, master_);
  if (!before.isEmpty()) {
    std::unordered_map<std::size_t, int> rowOfMaster;
    // Maps each master index to its row after sorting, so each remembered index can be placed
    // again.
    for (std::size_t row = 0; row < rows_.Size(); ++row) rowOfMaster.emplace(rows_.MasterIndex(row), static_cast<int>(row));
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
      after.push_back(index(rowOfMaster.at(masterOfRow[static_cast<std::size_t>(i)]), before[i].column()));
    }
    changePersistentIndexList(before, after);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace velmora

#pragma once
#include <vector>

#include <QAbstractTableModel>

#include "app/core/results/result_list.h"
#include "search/row_store.h"

namespace velmora {

// ListView2's rows for the view: the result list's rows, whose texts come
// from the master list (ListView1) as the view asks for them, so that a
// million rows cost only their indexes and ticks.
class ResultListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  ResultListModel(const RowStore& master, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  const ResultList& Rows() const { return rows_; }
  void Clear();
  void Append(const std::vector<std::size_t>& masterIndexes);
  void SetAllChecked(bool checked);
  // Sorts by a column; the view's selection stays with its rows.
  void SortBy(int column);
  // The text a row shows in a column, as the list draws it: sizes with
  // their digits grouped ("1,048,576" in English).
  QString Text(int row, int column) const;

 signals:
  // The user ticked or unticked one row.
  void RowTickChanged(bool checked);

 private:
  bool HasMasterRow(int row) const;

  const RowStore& master_;
  ResultList rows_;
};

}  // namespace velmora

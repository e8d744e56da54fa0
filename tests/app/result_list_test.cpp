/*
 * Checks ResultList, which keeps an order of indexes into a RowStore together with a tick for each
 * position, and sorts that order by one column's comparison. The helpers build a store of rows
 * with entry numbers counting up from FirstScannedEntry, then a list holding every row in store
 * order. They read names back through MasterIndex, so each check sees the list's order, not the
 * store's.
 */
#include "app/core/results/result_list.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Column numbers as the list counts them. The tick column is ResultList::kTickColumn.
constexpr int kNameColumn = 1;
constexpr int kSizeColumn = 8;
constexpr int kRecoverableColumn = 9;

RowStore Rows(const std::vector<std::pair<std::string, std::uint64_t>>& namesAndSizes) {
  RowStore store;
  // Entry numbers count up from FirstScannedEntry, one per row, and the rows' other fields keep
  // their defaults.
  std::uint64_t entry = FirstScannedEntry;
  for (const auto& [name, size] : namesAndSizes) {
    FoundRow row;
    row.fileName = name;
    row.size = size;
    row.entryNumber = entry++;
    store.Add(row);
  }
  return store;
}

std::vector<std::string> Names(const ResultList& list, const RowStore& store) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.Size(); ++i) names.push_back(store[list.MasterIndex(i)].fileName);
  return names;
}

// Appending 0 to n-1 at once makes the list start in store order, which the equal-row checks below
// rely on.
ResultList AllOf(const RowStore& store) {
  ResultList list;
  std::vector<std::size_t> all(store.Size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  list.Append(all);
  return list;
}

TEST(ResultList, SortsByTheRowTextsRisingAndKeepsEqualRowsInOrder) {
  const RowStore store = Rows({{"b.txt", 9}, {"a_b", 10}, {"AB", 2}, {"ab", 1}, {"Ä.txt", 3}, {"B.TXT", 4}});
  ResultList list = AllOf(store);
  list.SortBy(kNameColumn, store);
  EXPECT_EQ(list.SortColumn(), kNameColumn);
  // Only a to z fold; "_" sorts after the capitals; equal names keep their order.
  EXPECT_EQ(Names(list, store), (std::vector<std::string>{"AB", "ab", "a_b", "b.txt", "B.TXT", "Ä.txt"}));
  // ListView2Compare must agree with the order SortBy produced: no pair of neighbours may compare
  // greater than zero.
  for (std::size_t i = 1; i < list.Size(); ++i) {
    EXPECT_LE(list.ListView2Compare(store, store[list.MasterIndex(i - 1)], store[list.MasterIndex(i)]), 0);
  }
  // Sorting again by the same column leaves the order as it was; it does not reverse it.
  const auto once = Names(list, store);
  list.SortBy(kNameColumn, store);
  EXPECT_EQ(Names(list, store), once);
}

TEST(ResultList, TickColumnComparesAllRowsEqualAndSizeSortsByNumber) {
  const RowStore store = Rows({{"c", 10}, {"a", 9}, {"b", 100}});
  ResultList list = AllOf(store);
  list.SortBy(ResultList::kTickColumn, store);
  // Every row compares equal, so the sort keeps store order: c, a, b.
  EXPECT_EQ(Names(list, store), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(list.ListView2Compare(store, store[0], store[1]), 0);
  list.SortBy(kSizeColumn, store);
  // The sizes 9 < 10 < 100 give a, c, b. Sorting by text would give "10" < "100" < "9" instead.
  EXPECT_EQ(Names(list, store), (std::vector<std::string>{"a", "c", "b"}));
}

TEST(ResultList, RecoverableSortsByThePercent) {
  using State = RecoverabilityState;
  const struct {
    const char* name;
    Recoverability recoverability;
    const char* text;
  } rows[] = {
      {"intact", {State::kIntact, 100}, "100% recoverable"},
      {"partial 60", {State::kPartial, 60}, "60% recoverable"},
      {"unknown", {}, "unknown"},
      {"partial 0", {State::kPartial, 0}, "0% recoverable"},
      {"overwritten", {State::kOverwritten, 0}, "0% recoverable (overwritten)"},
      {"partial 9", {State::kPartial, 9}, "9% recoverable"},
  };
  RowStore store;
  for (const auto& r : rows) {
    FoundRow row;
    row.fileName = r.name;
    // The entry numbers go on counting from FirstScannedEntry, as in Rows.
    row.entryNumber = FirstScannedEntry + store.Size();
    row.recoverability = r.recoverability;
    store.Add(row);
    // Each row's column text is checked as it is added, so the sort below is known to differ from
    // sorting by that text.
    EXPECT_EQ(store.Text(store[store.Size() - 1], RowColumn::kRecoverable), r.text);
  }
  ResultList list = AllOf(store);
  list.SortBy(kRecoverableColumn, store);
  // By the number, not the text ("9%" after "60%" as text); unknown first.
  EXPECT_EQ(Names(list, store), (std::vector<std::string>{"unknown", "overwritten", "partial 0", "partial 9",
                                                          "partial 60", "intact"}));
  // This is strictly less: overwritten and partial 0 share 0% yet still compare unequal, with
  // overwritten first.
  for (std::size_t i = 1; i < list.Size(); ++i) {
    EXPECT_LT(list.ListView2Compare(store, store[list.MasterIndex(i - 1)], store[list.MasterIndex(i)]), 0);
  }
}

TEST(ResultList, TicksStayWithTheirRows) {
  const RowStore store = Rows({{"b", 1}, {"a", 2}, {"c", 3}});
  ResultList list = AllOf(store);
  // Position 0 holds master row 0, "b", before the sort.
  list.SetChecked(0, true);  // "b"
  list.SortBy(kNameColumn, store);
  // After the sort, "b" sits at position 1, and its tick went with it.
  EXPECT_EQ(list.CheckedMasterIndexes(), (std::vector<std::size_t>{0}));
  EXPECT_TRUE(list.Checked(1));
  list.SetAllChecked(true);
  // The indexes come in display order: a is 1, b is 0, c is 2.
  EXPECT_EQ(list.CheckedMasterIndexes(), (std::vector<std::size_t>{1, 0, 2}));
  list.Append({0});
  // A position appended later starts unticked, even one that points at master row 0, which is
  // ticked.
  EXPECT_FALSE(list.Checked(3));  // rows added later start unticked
}

}  // namespace
}  // namespace velmora

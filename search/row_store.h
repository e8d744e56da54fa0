#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "search/found_row.h"

namespace velmora {

// The rows that a scan found, in walk order, and the folder paths they share.
class RowStore {
 public:
  // What a row found outside the MFT (the deep listing) shows first in its attribute text.
  static constexpr const char* kFoundLabel = "Found-";
  // What a file found by its contents shows first there.
  static constexpr const char* kCarvedLabel = "Carved-";
  // What a file from an MFT record torn after its first sector shows there.
  static constexpr const char* kDamagedLabel = "Damaged-";

  RowStore();

  void Clear();
  void Add(FoundRow row) { rows_.push_back(std::move(row)); }
  // Room for `rows` rows without moving the ones already stored. Capacity that
  // is never filled costs address space only, not memory.
  void Reserve(std::size_t rows) { rows_.reserve(rows); }
  const std::vector<FoundRow>& Rows() const { return rows_; }
  std::size_t Size() const { return rows_.size(); }
  const FoundRow& operator[](std::size_t i) const { return rows_[i]; }
  // Measured again once the walk has seen every deleted row.
  void SetRecoverability(std::size_t i, Recoverability recoverability) { rows_[i].recoverability = recoverability; }

  // Row `row` lost clusters to row `laterRow`, a deleted file written there
  // after it (noted in ascending order of `row`).
  void NoteLaterClaimant(std::size_t row, std::size_t laterRow) { laterClaimants_.emplace_back(row, laterRow); }
  // The deleted row that took clusters of the MFT row of entry `entry`, if any.
  const FoundRow* LaterClaimantOf(std::uint64_t entry) const;

  // Folder paths: id 0 is the empty path (the root).
  std::uint32_t AddFolder(std::string path);
  const std::string& Folder(std::uint32_t id) const { return folders_[id]; }

  // The text of one column of a row, as the list shows it.
  std::string Text(const FoundRow& row, RowColumn column) const;

 private:
  std::vector<FoundRow> rows_;
  std::vector<std::string> folders_;
  std::vector<std::pair<std::size_t, std::size_t>> laterClaimants_;
};

// A time of the row as the list shows it; none for a carved file, which has no times.
std::string RowDateText(const FoundRow& row, std::uint64_t time);

}  // namespace velmora

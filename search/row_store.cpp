#include "search/row_store.h"

#include <algorithm>

#include "search/attribute_text.h"
#include "search/carved_rows.h"
#include "search/date_text.h"

namespace velmora {

RowStore::RowStore() { Clear(); }

void RowStore::Clear() {
  rows_.clear();
  folders_.assign(1, std::string());
  laterClaimants_.clear();
}

const FoundRow* RowStore::LaterClaimantOf(std::uint64_t entry) const {
  // The MFT's rows come in entry order, and the notes in row order.
  const auto note = std::ranges::lower_bound(laterClaimants_, entry, {},
                                             [this](const auto& n) { return rows_[n.first].entryNumber; });
  if (note == laterClaimants_.end() || rows_[note->first].entryNumber != entry) return nullptr;
  return &rows_[note->second];
}

std::uint32_t RowStore::AddFolder(std::string path) {
  folders_.push_back(std::move(path));
  return static_cast<std::uint32_t>(folders_.size() - 1);
}

std::string RowDateText(const FoundRow& row, std::uint64_t time) {
  return row.Origin() == RowOrigin::kCarved ? std::string() : DateText(time);
}

std::string RowStore::Text(const FoundRow& row, RowColumn column) const {
  switch (column) {
    case RowColumn::kFileName: return row.fileName;
    case RowColumn::kAttributes: {
      // A file found outside the MFT, or by its contents, or read from a
      // damaged record, says so where the list shows its attributes.
      std::string text = DescribeAttributes(row.attributes).text;
      if (row.fromDamagedRecord) text = kDamagedLabel + text;
      if (row.Origin() == RowOrigin::kFound) return kFoundLabel + text;
      return row.Origin() == RowOrigin::kCarved ? kCarvedLabel + text : text;
    }
    case RowColumn::kDeleted: return "Yes";
    case RowColumn::kClusters: return std::to_string(static_cast<std::uint32_t>(row.clusters));
    case RowColumn::kItemIndex: return std::to_string(row.WalkIndex());
    case RowColumn::kCreated: return RowDateText(row, row.creationTime);
    case RowColumn::kModified: return RowDateText(row, row.mftChangeTime);
    case RowColumn::kSize: return std::to_string(row.size);
    case RowColumn::kRecoverable: {
      // A carved file whose end was not found by its structure says so.
      const std::string note = CarvedEndNote(row.carvedEnd);
      return note.empty() ? RecoverabilityText(row.recoverability) : RecoverabilityText(row.recoverability) + ", " + note;
    }
    case RowColumn::kFolder: return Folder(row.folderId);
  }
  return {};
}

}  // namespace velmora

#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "search/carving/carved_file.h"
#include "search/recoverability.h"
#include "search/row_address.h"

namespace velmora {

// The first MFT entry that the scan examines: the first that no system file
// owns (volumes formatted by Windows XP and earlier put user files from 27
// on). Rows carry their entry number minus this as their "itemindexes" text.
inline constexpr std::uint64_t FirstScannedEntry = 16;

// A found record that carries no number of its own (before NTFS 3.1).
inline constexpr std::uint32_t kNoRecordNumber = UINT32_MAX;

// One deleted plain file found by the scan. The texts that the list shows are
// made from these values on demand (RowText), which keeps a row small.
struct FoundRow {
  std::string fileName;  // UTF-8
  std::uint64_t entryNumber = 0;
  std::uint64_t creationTime = 0;   // FILETIME, UTC
  std::uint64_t mftChangeTime = 0;  // FILETIME, UTC
  std::uint64_t modificationTime = 0;  // of the data, FILETIME, UTC
  std::uint64_t accessTime = 0;        // FILETIME, UTC
  std::uint64_t clusters = 1;
  std::uint64_t size = 0;  // real size of the unnamed data, bytes
  std::uint32_t attributes = 0;
  std::uint32_t folderId = 0;  // index into the store's folder paths
  // Where its file lies: its MFT entry (entryNumber), or, for a row found
  // otherwise, its record or pieces; entryNumber is then a number of its
  // own, past the MFT's last entry.
  RowAddress address;
  Recoverability recoverability;
  // How a carved file's end was found; the other rows' stays kStructure.
  carving::CarvedEnd carvedEnd = carving::CarvedEnd::kStructure;
  // The number a found row's record carries as its own MFT entry, or
  // kNoRecordNumber.
  std::uint32_t foundRecordNumber = kNoRecordNumber;
  // Its MFT record was torn after its first sector: what the list shows
  // comes from the attributes in the sectors that checked out.
  bool fromDamagedRecord = false;

  std::uint64_t WalkIndex() const { return entryNumber - FirstScannedEntry; }
  RowOrigin Origin() const { return address.Origin(); }
  // The MFT entry its record is, as istat numbers it: an MFT row's entry, the
  // number a found record carries; none for a carved file or an older record.
  std::optional<std::uint64_t> MftEntry() const {
    if (Origin() == RowOrigin::kMft) return entryNumber;
    if (Origin() == RowOrigin::kFound && foundRecordNumber != kNoRecordNumber) return foundRecordNumber;
    return std::nullopt;
  }
};

// The row of MFT entry `entry`, with nothing more known of it yet.
inline FoundRow RowOfMftEntry(std::uint64_t entry) {
  FoundRow row;
  row.entryNumber = entry;
  row.address = RowAddress::MftEntry(entry);
  return row;
}

// The columns of a row, in the order the list shows them.
enum class RowColumn {
  kFileName = 0,
  kAttributes = 1,
  kDeleted = 2,
  kClusters = 3,
  kItemIndex = 4,
  kCreated = 5,
  kModified = 6,  // the MFT-record change time, shown as "Modification Date"
  kSize = 7,
  kRecoverable = 8,  // the recoverability: state and percent
  kFolder = 9,
};
inline constexpr int kRowColumnCount = 10;

}  // namespace velmora

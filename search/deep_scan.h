#pragma once
// The deep listing: files of an earlier file system whose MFT records still
// lie on the volume outside its MFT (a quick format, a damaged MFT). Their
// records are found among the chunks that the free-space pass reads.
#include <cstdint>
#include <memory>

#include "ntfs/ntfs_drive.h"
#include "search/chunk_consumer.h"
#include "search/row_store.h"

namespace velmora {

class ClusterBitmap;

// What the deep listing found in the chunks it was given.
struct DeepScanOutcome {
  std::uint64_t recordsFound = 0;     // valid records outside the MFT
  std::uint64_t copiesPassedOver = 0;  // records the MFT holds, or found twice
  std::uint64_t rowsAdded = 0;
};

// Finds records in the chunks it takes and, once they are all taken, appends
// a row to `rows` for each named plain file among them (in use or not, as the
// normal listing decides what a plain file is), after the rows already there.
// A found row has origin kFound, its record's offset, its folder path
// resolved among the folders found (the root stays the root; a folder not
// found starts the path with "?"), and an entry number of its own past the
// MFT's last entry. A record that the MFT holds (same number, sequence number
// and name as the MFT's entry), or one found twice, is listed once. The MFT's
// first entries (the file system's own files) are never listed.
class DeepScan final : public ChunkConsumer {
 public:
  DeepScan(CNTFSDrive& drive, RowStore& rows);
  ~DeepScan() override;
  DeepScan(const DeepScan&) = delete;
  DeepScan& operator=(const DeepScan&) = delete;

  // Found rows then carry how much of their data `bitmap` still marks free;
  // without it their recoverability stays unknown.
  void MeasureAgainst(const ClusterBitmap& bitmap) { bitmap_ = &bitmap; }

  void Take(std::uint64_t offset, ByteSpan chunk) override;
  // The files among the records found so far.
  std::uint64_t FilesFound() const;
  // Appends the files' rows to `rows` and says what was found.
  DeepScanOutcome Finish();

 private:
  struct Search;

  RowStore& rows_;
  const ClusterBitmap* bitmap_ = nullptr;
  std::uint64_t firstNumber_;
  DeepScanOutcome outcome_;
  std::unique_ptr<Search> search_;
};

}  // namespace velmora

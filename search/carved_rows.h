#pragma once
// The rows of files found by their contents.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ntfs/ntfs_drive.h"
#include "search/carving/carved_file.h"
#include "search/row_store.h"

namespace velmora {

// What the content search came to.
struct ContentSearchOutcome {
  std::uint64_t filesFound = 0;
  std::uint64_t rowsAdded = 0;
  std::uint64_t repeatsPassedOver = 0;  // files where a listed row already starts
};

// How the carved files become rows.
struct CarvedRowPlacement {
  // The entry number of the first row; the others follow.
  std::uint64_t firstNumber = 0;
  // What the clusters column counts in: the cluster size, or the sector size
  // where there is no volume.
  std::uint64_t unitBytes = 512;
  // Whether a listed row already starts where a file starts (its byte offset
  // in the searched area); that file is then not listed again.
  std::function<bool(std::uint64_t start)> listedAlready;
  // The recoverability of a row at that address; unknown when empty.
  std::function<Recoverability(const RowAddress& address)> measure;
};

// Its name: its type and where it lies, "carved-0012582912.jpg".
std::string CarvedFileName(const carving::CarvedFile& file);

// The first number past every row of `rows` and past the MFT's `entryCount` entries.
std::uint64_t NextRowNumber(const RowStore& rows, std::uint64_t entryCount);

// Appends a row of origin kCarved for each file, in order, but for those
// that a listed row already stands for.
ContentSearchOutcome AddCarvedRows(const std::vector<carving::CarvedFile>& files, const CarvedRowPlacement& placement,
                                   RowStore& rows);

// The clusters among `candidates` at which the data of a row of `rows` (from
// the MFT or the deep listing) starts.
std::unordered_set<std::uint64_t> ListedStartClusters(CNTFSDrive& drive, const RowStore& rows,
                                                      const std::unordered_set<std::uint64_t>& candidates);

// What a row says of a carved file whose end its structure did not give:
// "size bounded", "cut short", "first piece only"; empty otherwise.
const char* CarvedEndNote(carving::CarvedEnd end);

}  // namespace velmora

/*
 * Turns carved files into list rows. Each row gets a name from its type and start offset, an entry
 * number following on from the placement's first number, and a cluster count in the placement's
 * unit. ListedStartClusters finds which candidate clusters already start a listed row's data.
 * NextRowNumber gives a number past every MFT entry and existing row.
 */
#include "search/carved_rows.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "ntfs/stream_placement.h"

namespace velmora {

std::string CarvedFileName(const carving::CarvedFile& file) {
  char start[32];
  // Zero-padded to ten digits, so names of equal width sort by position: start 12582912 gives
  // "carved-0012582912.jpg"; larger offsets take more digits.
  std::snprintf(start, sizeof start, "%010" PRIu64, file.start);
  return "carved-" + std::string(start) + "." + std::string(file.kind.extension);
}

std::uint64_t NextRowNumber(const RowStore& rows, std::uint64_t entryCount) {
  // Never below FirstScannedEntry; a row numbered 900 lifts the result to at least 901.
  std::uint64_t next = std::max(entryCount, FirstScannedEntry);
  for (const FoundRow& row : rows.Rows()) next = std::max(next, row.entryNumber + 1);
  return next;
}

ContentSearchOutcome AddCarvedRows(const std::vector<carving::CarvedFile>& files, const CarvedRowPlacement& placement,
                                   RowStore& rows) {
  ContentSearchOutcome outcome;
  outcome.filesFound = files.size();
  // A floor of 1 keeps a zero unitBytes from dividing by zero.
  const std::uint64_t unit = std::max<std::uint64_t>(placement.unitBytes, 1);
  for (const carving::CarvedFile& file : files) {
    if (placement.listedAlready && placement.listedAlready(file.start)) {
      ++outcome.repeatsPassedOver;
      continue;
    }
    FoundRow row;
    row.fileName = CarvedFileName(file);
    // Numbers advance only for added rows, so skipped repeats leave no gaps.
    row.entryNumber = placement.firstNumber + outcome.rowsAdded;
    row.size = file.length;
    // Rounded up, and at least 1: with 4096-byte units a 5000-byte file takes 2 and an empty file
    // 1.
    row.clusters = std::max<std::uint64_t>(1, (file.length + unit - 1) / unit);
    std::vector<FilePiece> pieces;
    for (const carving::Extent& piece : file.pieces) pieces.push_back({piece.offset, piece.length});
    row.address = RowAddress::Carved(std::move(pieces), file.kind.type);
    if (placement.measure) row.recoverability = placement.measure(row.address);
    row.carvedEnd = file.end;
    rows.Add(std::move(row));
    ++outcome.rowsAdded;
  }
  return outcome;
}

std::unordered_set<std::uint64_t> ListedStartClusters(CNTFSDrive& drive, const RowStore& rows,
                                                      const std::unordered_set<std::uint64_t>& candidates) {
  std::unordered_set<std::uint64_t> listed;
  // With nothing to match, no row's placement is read.
  if (candidates.empty()) return listed;
  for (const FoundRow& row : rows.Rows()) {
    const std::optional<RecordAddress> record = row.address.Record();
    StreamPlacement placement;
    // Rows with no record address, with a placement that cannot be read or with resident data have
    // no start cluster.
    if (!record || drive.EntryDataPlacement(*record, placement) != ERROR_SUCCESS || placement.resident) continue;
    // Leading sparse runs hold no clusters, so the data starts at the first run that is not
    // sparse.
    const auto first = std::ranges::find_if(placement.runs.Runs(), [](const DataRun& run) { return !run.sparse; });
    if (first != placement.runs.Runs().end() && candidates.contains(first->lcn)) listed.insert(first->lcn);
  }
  return listed;
}

const char* CarvedEndNote(carving::CarvedEnd end) {
  switch (end) {
    case carving::CarvedEnd::kBoundedSize: return "size bounded";
    case carving::CarvedEnd::kCut: return "cut short";
    case carving::CarvedEnd::kFirstPiece: return "first piece only";
    case carving::CarvedEnd::kStructure:
    // These ends need no note: the file's structure or a join settled the end.
    case carving::CarvedEnd::kJoined: break;
  }
  return "";
}

}  // namespace velmora

/*
 * Builds the progress texts that both front ends show. The percentage is clamped to 100 when the
 * total is zero or already reached, which avoids a division by zero and any figure above 100.
 */
#include "search/scan_texts.h"

namespace velmora {

std::string RecordRanges(const std::vector<std::uint64_t>& records, std::size_t maxRanges) {
  std::string text;
  std::size_t ranges = 0;
  // `ranges` counts the ranges already written. `i` jumps past each whole run.
  for (std::size_t i = 0; i < records.size(); ++ranges) {
    // Checked before appending, so at most `maxRanges` ranges appear. With maxRanges 1 and records
    // 17, 40, 41 the text is "17, ...".
    if (ranges == maxRanges) return text + ", ...";
    // Runs `last` over consecutive numbers: 40, 41, 42, 43 become the single range "40-43".
    std::size_t last = i;
    while (last + 1 < records.size() && records[last + 1] == records[last] + 1) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(records[i]);
    if (last != i) text += "-" + std::to_string(records[last]);
    i = last + 1;
  }
  return text;
}

std::string RecordsDoneText(std::uint64_t done, std::uint64_t total) {
  const std::uint64_t percent = total == 0 || done >= total ? 100 : done * 100 / total;
  return std::to_string(done) + " of " + std::to_string(total) + " MFT records (" + std::to_string(percent) + "%)";
}

namespace {

// "12 of 96 MiB of free space searched (12%)".
std::string SearchedText(std::uint64_t bytesDone, std::uint64_t bytesTotal) {
  // Bytes done round down and the total rounds up to whole MiB, so 1.5 MiB of 3.2 MiB reads "1 of
  // 4".
  constexpr std::uint64_t kMiB = 1U << 20;
  const std::uint64_t percent = bytesTotal == 0 || bytesDone >= bytesTotal ? 100 : bytesDone * 100 / bytesTotal;
  return std::to_string(bytesDone / kMiB) + " of " + std::to_string((bytesTotal + kMiB - 1) / kMiB) +
         " MiB of free space searched (" + std::to_string(percent) + "%)";
}

}  // namespace

std::string FreeSpaceDoneText(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesFound) {
  return SearchedText(bytesDone, bytesTotal) + ", " + std::to_string(filesFound) +
         (filesFound == 1 ? " older file found" : " older files found");
}

std::string ContentsDoneText(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t olderFiles,
                             std::uint64_t found) {
  std::string text = SearchedText(bytesDone, bytesTotal) + ", ";
  // Older files are named only when the deep listing found some.
  if (olderFiles != 0) text += std::to_string(olderFiles) + " older files, ";
  return text + std::to_string(found) + (found == 1 ? " file found by its contents" : " files found by their contents");
}

}  // namespace velmora

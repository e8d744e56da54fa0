#include "search/scan_texts.h"

namespace velmora {

std::string RecordRanges(const std::vector<std::uint64_t>& records, std::size_t maxRanges) {
  std::string text;
  std::size_t ranges = 0;
  for (std::size_t i = 0; i < records.size(); ++ranges) {
    if (ranges == maxRanges) return text + ", ...";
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

std::string FreeSpaceDoneText(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesFound) {
  constexpr std::uint64_t kMiB = 1U << 20;
  const std::uint64_t percent = bytesTotal == 0 || bytesDone >= bytesTotal ? 100 : bytesDone * 100 / bytesTotal;
  return std::to_string(bytesDone / kMiB) + " of " + std::to_string((bytesTotal + kMiB - 1) / kMiB) +
         " MiB of free space searched (" + std::to_string(percent) + "%), " + std::to_string(filesFound) +
         (filesFound == 1 ? " older file found" : " older files found");
}

}  // namespace velmora

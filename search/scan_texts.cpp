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

}  // namespace velmora

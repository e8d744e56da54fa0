#pragma once
// Short texts about a scan that both front ends show.
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// Record numbers in rising order as a short text: "17, 40-43, 98"; past
// `maxRanges` ranges, ", ..." stands for the rest.
std::string RecordRanges(const std::vector<std::uint64_t>& records, std::size_t maxRanges = SIZE_MAX);

// How far a walk has got: "12345 of 200533 MFT records (6%)".
std::string RecordsDoneText(std::uint64_t done, std::uint64_t total);

// How far a search of the free space has got:
// "120 of 2048 MiB of free space searched (5%), 40 older files found".
std::string FreeSpaceDoneText(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesFound);
// The same for the search by contents, with the older files when the deep
// listing reads along: "120 of 2048 MiB of free space searched (5%), 7 files
// found by their contents".
std::string ContentsDoneText(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t olderFiles,
                             std::uint64_t found);

}  // namespace velmora

#pragma once
// The second look at a JPEG that the carver gave as its first piece only:
// with random reads of the area, decodes the file from its start to where
// its coded data stops being valid JPEG, and looks for the common two-piece
// case: the file jumps, at a cluster boundary just before that point, over a
// run of other data to a later boundary where the decoding goes on and ends
// with the last MCU and EOI. Only baseline Huffman files can be checked so;
// others keep their first piece.
//
// It reads the file's own bytes and, after the break, up to maxGap bytes
// looking for the second piece: bounded whatever the area's size.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/raw_device.h"
#include "search/carving/carved_file.h"
#include "search/carving/carved_format.h"

namespace velmora::carving {

struct JoinOptions {
  std::uint32_t alignment = 512;                 // where pieces may start: the carver's alignment
  std::uint64_t maxGap = 8 * kMiB;               // how far past the break the second piece may start
  // Where the second piece may start (the free clusters of a volume); empty:
  // anywhere in the device.
  std::function<bool(std::uint64_t offset)> mayStartSecondPiece;
};

// Joins `file` when it is a JPEG given as its first piece only (or cut) and
// its second piece is found: then two pieces and kJoined. A file that turns
// out whole in one piece comes back so, ended by its structure. Otherwise
// its first piece, ending at the cluster boundary where the valid data
// stops. Any other file comes back as it is.
CarvedFile JoinJpeg(RawDevice& device, const CarvedFile& file, const JoinOptions& options);

// JoinJpeg over every file of a search's result.
void JoinBrokenJpegs(RawDevice& device, std::vector<CarvedFile>& files, const JoinOptions& options);

}  // namespace velmora::carving

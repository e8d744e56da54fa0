#pragma once
// Reading a file found by its contents: its pieces straight from the device,
// with no file system to place them.
#include <cstdint>
#include <span>

#include "ntfs/data_stream.h"
#include "ntfs/volume_read.h"
#include "platform/raw_device.h"
#include "search/row_address.h"

namespace velmora {

// Hands the bytes of `pieces`, in order, to `sink`, a chunk of at most
// kCarvedChunkBytes at a time; each piece lies at byte `baseOffset` +
// its offset of `device`. A sector that cannot be read (or that lies past
// the device's end) is handed on as zeros and counted in `summary`. The
// device's code when it has gone away; the sink's when it stops the reading.
ResultCode ReadCarvedPieces(RawDevice& device, std::uint64_t baseOffset, std::span<const FilePiece> pieces,
                            const DataSink& sink, ReadSummary& summary);

inline constexpr std::uint64_t kCarvedChunkBytes = 1 << 20;

}  // namespace velmora

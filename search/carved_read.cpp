/*
 * Streams carved pieces from the raw device to a sink in chunks of up to kCarvedChunkBytes. Each
 * chunk goes through ReadResilient, so unreadable sectors are tallied in the summary instead of
 * ending the read.
 */
#include "search/carved_read.h"

#include <algorithm>
#include <vector>

#include "platform/resilient_read.h"

namespace velmora {

ResultCode ReadCarvedPieces(RawDevice& device, std::uint64_t baseOffset, std::span<const FilePiece> pieces,
                            const DataSink& sink, ReadSummary& summary) {
  // Reset, so the summary covers this call alone.
  summary = ReadSummary{};
  std::vector<std::byte> buffer;
  for (const FilePiece& piece : pieces) {
    for (std::uint64_t done = 0; done < piece.length;) {
      // A piece of 2.5 MiB is read as 1 MiB, 1 MiB and 0.5 MiB.
      const std::uint64_t length = std::min(kCarvedChunkBytes, piece.length - done);
      std::uint64_t offset = 0;
      // Chunks already handed to the sink stay handed on when a later offset overflows.
      if (!CheckedAdd(baseOffset, piece.offset, offset) || !CheckedAdd(offset, done, offset)) {
        return ERROR_ARITHMETIC_OVERFLOW;
      }
      buffer.resize(static_cast<std::size_t>(length));
      const ResultCode code = ReadResilient(device, offset, buffer, SectorBytesOf(device),
                                            [&summary](const UnreadablePiece& unread) {
                                              summary.CountUnreadable(unread.length, unread.code);
                                            });
      // A read or sink error ends the whole read at once, with the pieces after it unread.
      if (code != ERROR_SUCCESS) return code;
      const ResultCode sinkCode = sink(buffer);
      if (sinkCode != ERROR_SUCCESS) return sinkCode;
      done += length;
    }
  }
  return ERROR_SUCCESS;
}

}  // namespace velmora

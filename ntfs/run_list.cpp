/*
 * Decodes an NTFS run list. Each entry starts with a byte holding the length field's width in its
 * low nibble and the offset field's width in its high nibble. The list ends at a zero byte.
 */
#include "ntfs/run_list.h"

namespace velmora {

ResultCode DecodeRunList(ByteSpan runList, std::uint64_t firstVcn, std::vector<DataRun>& runs) {
  std::size_t position = 0;
  std::uint64_t vcn = firstVcn;
  std::int64_t lcn = 0;
  while (true) {
    const auto header = ReadU8(runList, position);
    if (!header) return ERROR_FILE_CORRUPT;
    if (*header == 0) return ERROR_SUCCESS;
    const std::size_t lengthWidth = *header & 0x0FU;
    const std::size_t offsetWidth = *header >> 4U;
    const auto length = ReadUnsignedOfWidth(runList, position + 1, lengthWidth);
    const auto offset = ReadSignedOfWidth(runList, position + 1 + lengthWidth, offsetWidth);
    if (lengthWidth == 0 || !length || !offset || *length == 0) return ERROR_FILE_CORRUPT;
    DataRun run;
    run.firstVcn = vcn;
    run.length = *length;
    run.sparse = offsetWidth == 0;
    if (!run.sparse) {
      // Each offset is signed and relative to the previous stored run's LCN, and sparse runs leave
      // lcn as it was. Offsets 100 then -30 give LCNs 100 and 70.
      if (__builtin_add_overflow(lcn, *offset, &lcn) || lcn < 0) return ERROR_FILE_CORRUPT;
      run.lcn = static_cast<std::uint64_t>(lcn);
    }
    if (!CheckedAdd(vcn, run.length, vcn)) return ERROR_FILE_CORRUPT;
    runs.push_back(run);
    position += 1 + lengthWidth + offsetWidth;
  }
}

}  // namespace velmora

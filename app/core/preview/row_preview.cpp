/*
 * Builds a row's preview from bytes read through ReadRowStart. It first reads the head the mode
 * allows, then reads the whole file again for a cut picture that fits kPreviewPictureLimit. It
 * tries a picture, then text through PreviewTextOf, and falls back to hex lines. Each kind gets a
 * part line saying how much is shown and how many bytes read as zeros; a read failure returns a
 * bare message without the recoverability note.
 */
#include "app/core/preview/row_preview.h"

#include <algorithm>

#include "app/core/preview/hex_lines.h"
#include "app/core/preview/preview_text.h"
#include "ntfs/reader_result_text.h"

namespace velmora {

namespace {

std::string Bytes(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// "The whole file (1234 bytes)" or "The first 16384 of 1234567 bytes".
std::string PartText(std::uint64_t shown, std::uint64_t size, const char* as) {
  // Example: shown 16384 of size 1234567 gives "The first 16384 of 1234567 bytes"; shown at or
  // past size gives the whole-file wording.
  const std::string part = shown >= size ? "The whole file (" + Bytes(size) + ")"
                                         : "The first " + std::to_string(shown) + " of " + Bytes(size);
  return part + as;
}

std::string UnreadableText(const ReadSummary& summary) {
  if (summary.unreadableBytes == 0) return {};
  return " " + Bytes(summary.unreadableBytes) + " could not be read and show as zeros.";
}

}  // namespace

RowPreview PreviewMessage(const std::string& message) {
  RowPreview preview;
  preview.text = message;
  return preview;
}

std::string PreviewRecoverabilityNote(const Recoverability& recoverability) {
  const std::string text = RecoverabilityText(recoverability);
  switch (recoverability.state) {
    case RecoverabilityState::kIntact: return text + ": what is shown is this file's.";
    case RecoverabilityState::kPartial:
      return text + ": other files now use some of its clusters, so parts of what is shown may be theirs.";
    case RecoverabilityState::kOverwritten:
      return text + ": other files now use all of its clusters, so what is shown is most likely theirs.";
    case RecoverabilityState::kPartlyBeyondEnd:
      return text + ": the image ends before the rest of its clusters, whose bytes show as zeros.";
    case RecoverabilityState::kBeyondEnd: return text + ": the image ends before its clusters.";
    case RecoverabilityState::kUnknown: break;
  }
  // Reached for kUnknown and for any state outside the cases above; RecoverabilityText is not used
  // then.
  return "Recoverability unknown: what is shown may belong to another file.";
}

RowPreview ReadRowPreview(const RowReader& reader, const FoundRow& row, bool asHex, const std::atomic<bool>* cancel) {
  RowPreview preview;
  preview.note = PreviewRecoverabilityNote(row.recoverability);
  std::vector<std::byte> bytes;
  ReadSummary summary;
  const std::uint64_t head = asHex ? kPreviewHexLimit : kPreviewTextLimit;
  ResultCode code = ReadRowStart(reader, row, head, bytes, summary, cancel);
  // The picture test looks only at the head already read; a picture larger than
  // kPreviewPictureLimit falls through to text or hex.
  const bool picture = !asHex && StartsAsPicture(bytes) && row.size <= kPreviewPictureLimit;
  if (code == ERROR_SUCCESS && picture && bytes.size() < row.size) {
    // The second read starts from an empty summary rather than the head's.
    summary = ReadSummary{};
    code = ReadRowStart(reader, row, row.size, bytes, summary, cancel);
  }
  if (code != ERROR_SUCCESS) return PreviewMessage("The file cannot be read: " + DescribeReaderResult(code) + ".");
  // The larger of the recorded size and the bytes read, so a read that returns more than row.size
  // still counts as the whole file.
  const std::uint64_t size = std::max<std::uint64_t>(row.size, bytes.size());
  const std::string unreadable = UnreadableText(summary);
  // A picture keeps all its bytes, but its fallback text, like the hex preview, shows at most
  // kPreviewHexLimit bytes.
  const std::size_t hexBytes = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), kPreviewHexLimit));
  const ByteSpan hexPart = ByteSpan(bytes).first(hexBytes);
  if (picture) {
    preview.kind = PreviewKind::kPicture;
    preview.text = HexLines(hexPart);
    preview.part = PartText(bytes.size(), size, ", as a picture.") + unreadable;
    preview.picture = std::move(bytes);
    return preview;
  }
  if (!asHex) {
    // cut is true when fewer bytes came back than the file holds, so PreviewTextOf leaves out a
    // character broken at the end.
    if (auto text = PreviewTextOf(bytes, bytes.size() < size)) {
      preview.kind = PreviewKind::kText;
      preview.text = std::move(*text);
      preview.part = PartText(bytes.size(), size, ", as text.") + unreadable;
      return preview;
    }
  }
  // Reached with asHex, or when the bytes did not read as text; a text-mode read of up to
  // kPreviewTextLimit bytes is cut to its first kPreviewHexLimit bytes here.
  preview.kind = PreviewKind::kHex;
  preview.text = HexLines(hexPart);
  preview.part = PartText(hexBytes, size, ", in hex.") + unreadable;
  return preview;
}

}  // namespace velmora

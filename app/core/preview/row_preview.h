#pragma once
// What the preview shows of one row: read through the row reader that
// recovery uses, so the preview shows the bytes a restore writes, and never
// more of them than it shows.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/preview/preview_kind.h"
#include "search/found_row.h"
#include "search/row_reader.h"

namespace velmora {

struct RowPreview {
  PreviewKind kind = PreviewKind::kMessage;
  // A picture's bytes, for the toolkit to decode (the whole file).
  std::vector<std::byte> picture;
  // The text, the hex lines, or the message; for a picture, its first bytes
  // as hex lines, shown when the toolkit cannot decode it.
  std::string text;
  // Which part is shown: "The whole file (1234 bytes)", "The first 65536 of
  // 1234567 bytes, as text".
  std::string part;
  // The row's recoverability and what it means for what is shown.
  std::string note;
};

// How much the preview reads: a picture whole up to kPreviewPictureLimit
// (a larger one shows as hex), text up to kPreviewTextLimit, hex up to
// kPreviewHexLimit.
inline constexpr std::uint64_t kPreviewPictureLimit = 32 << 20;
inline constexpr std::uint64_t kPreviewTextLimit = 64 << 10;
inline constexpr std::uint64_t kPreviewHexLimit = 16 << 10;

// Reads the preview of `row`: a picture, else text, else hex; hex whatever
// the file holds when `asHex`. Once `cancel` is set the reading stops soon,
// and what it answers is of no use.
RowPreview ReadRowPreview(const RowReader& reader, const FoundRow& row, bool asHex, const std::atomic<bool>* cancel);

// A preview that is only a sentence.
RowPreview PreviewMessage(const std::string& message);

// What the preview says of a row's recoverability: "100% recoverable", or
// for a file whose clusters other files took, that what is shown may be theirs.
std::string PreviewRecoverabilityNote(const Recoverability& recoverability);

// The messages in place of a preview.
inline constexpr const char* kPreviewNothingChosen = "Choose a file in the list to see its contents here.";
inline constexpr const char* kPreviewBusy = "The contents are shown again once the disk is free: it is being searched or files are being restored.";

}  // namespace velmora

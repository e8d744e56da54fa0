#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "recovery/output_folder.h"
#include "search/found_row.h"
#include "search/row_reader.h"

namespace velmora {

// What became of one file.
enum class RecoveryState {
  kWritten,  // written whole
  kPartial,  // written at its full size, with zeros where sectors could not be read
  kFailed,   // not written: no file is left behind
};

struct RecoveryOutcome {
  ResultCode code = ERROR_SUCCESS;     // ERROR_SUCCESS: the file was written
  std::uint64_t unreadableBytes = 0;   // bytes written as zeros because they could not be read
  std::string name;                    // the entry's name on the disk
  std::filesystem::path path;          // where it was written
  std::string reason;                  // plain words, when it failed or is partial
  bool firstPieceOnly = false;         // a carved file whose rest was not found

  RecoveryState State() const {
    if (code != ERROR_SUCCESS) return RecoveryState::kFailed;
    return unreadableBytes == 0 && !firstPieceOnly ? RecoveryState::kWritten : RecoveryState::kPartial;
  }
  bool Written() const { return State() == RecoveryState::kWritten; }
  bool Partial() const { return State() == RecoveryState::kPartial; }
};

// The folder below the output folder that files found by their contents go
// under, by type, when folders are kept.
inline constexpr const char* kCarvedFolderName = "_by contents";
// Why a carved file given as its first piece is partial.
inline constexpr const char* kFirstPieceReason = "first piece only: the rest of the file was not found";

// Writes the file of `row`, as `reader` reads it, into a new file in
// `folder` under the file's name (made safe, never replacing anything; the
// row's number where the name gives none), which stands only for a whole
// file (see PendingOutputFile); a read-only file gives
// a file without write permission. The file gets its stored times; with
// `folder` keeping folders, it goes into its folders from the disk,
// recreated below `folder` (under "_unknown folder" where they are not
// known); a row whose folders the MFT does not hold (one found outside it)
// goes into `listedFolder`, the folder path its list shows. Sectors that
// cannot be read are written as zeros and make the file partial; data of which no byte could be read fails with ERROR_READ_FAULT.
// A failed recovery leaves no file behind; so does one aborted through
// `abortRequested` (tested between chunks of data), which ends with
// ERROR_OPERATION_ABORTED.
// `onData`, when given, hears after each chunk how many bytes of the data
// have been read so far.
using DataProgress = std::function<void(std::uint64_t bytesRead)>;
RecoveryOutcome RecoverRow(const RowReader& reader, const FoundRow& row, OutputFolder& folder,
                           const std::atomic<bool>* abortRequested = nullptr, std::string_view listedFolder = {},
                           const DataProgress& onData = {});

// The reason given for a partial file: the bytes that lay past the end of
// the image and those that could not be read otherwise.
std::string PartialReason(const ReadSummary& summary);

// Why reading a file's data ended in `code`: where no byte could be read
// because the image ends before the data, that; otherwise the code's words.
std::string ReadFailureReason(ResultCode code, const ReadSummary& summary);

}  // namespace velmora

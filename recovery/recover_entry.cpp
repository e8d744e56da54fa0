#include "recovery/recover_entry.h"

#include <algorithm>

#include "ntfs/reader_result_text.h"
#include "platform/utf8_path.h"
#include "recovery/pending_output_file.h"
#include "recovery/safe_name.h"
#include "recovery/source_folder_path.h"

namespace velmora {

namespace {

RecoveryOutcome Failed(RecoveryOutcome outcome, ResultCode code, const std::string& what,
                       const std::string& why) {
  outcome.code = code;
  outcome.path.clear();
  outcome.reason = what + ": " + why;
  return outcome;
}

RecoveryOutcome Failed(RecoveryOutcome outcome, ResultCode code, const std::string& what) {
  return Failed(std::move(outcome), code, what, DescribeReaderResult(code));
}

// The folders above the file on the disk, for the folders kept: a file
// found by its contents goes under its type's folder in kCarvedFolderName;
// those that the list showed for a file found outside the MFT; those of the
// volume's MFT for a file that it places in a folder now; otherwise none known.
SourceFolderPath FoldersOf(const RowReader& reader, const FoundRow& row, const RowFile& file,
                           std::string_view listedFolder) {
  if (row.Origin() == RowOrigin::kCarved) {
    return SourceFolderPath{{{kCarvedFolderName, 0, {}}, {std::string(row.address.CarvedType()), 0, {}}}, true};
  }
  if (row.Origin() == RowOrigin::kFound) return SourceFolderPathOfText(listedFolder);
  if (!file.parentReference || reader.Drive() == nullptr) return SourceFolderPath{{}, false};
  return FindSourceFolderPath(*reader.Drive(), *file.parentReference);
}

// What a failure in `step` of writing the file is called.
std::string FailedWriting(PendingOutputFile::Step step) {
  switch (step) {
    case PendingOutputFile::Step::kCreate: return "cannot create the file";
    case PendingOutputFile::Step::kFinish: return "cannot finish the file";
    case PendingOutputFile::Step::kName: return "cannot give the file its name";
    default: return "cannot read or write the data";
  }
}

}  // namespace

std::string PartialReason(const ReadSummary& summary) {
  const auto bytes = [](std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); };
  const std::uint64_t unread = summary.unreadableBytes - std::min(summary.unreadableBytes, summary.beyondEndBytes);
  std::string reason;
  if (summary.beyondEndBytes != 0) reason = bytes(summary.beyondEndBytes) + " lie beyond the end of the image";
  if (unread != 0) reason += (reason.empty() ? "" : ", ") + bytes(unread) + " could not be read";
  return reason + " (zeros written)";
}

std::string ReadFailureReason(ResultCode code, const ReadSummary& summary) {
  if (code == ERROR_READ_FAULT && summary.beyondEndBytes != 0 && summary.beyondEndBytes >= summary.unreadableBytes) {
    return "the image ends before the file's data";
  }
  return DescribeReaderResult(code);
}

RecoveryOutcome RecoverRow(const RowReader& reader, const FoundRow& row, OutputFolder& folder,
                           const std::atomic<bool>* abortRequested, std::string_view listedFolder,
                           const DataProgress& onData) {
  RecoveryOutcome outcome;
  RowFile file;
  ResultCode code = reader.Describe(row, file);
  outcome.name = file.name;
  if (code == ERROR_INVALID_PARAMETER) {
    return Failed(outcome, code, "cannot read the entry", DescribeInvalidCause(reader.Cause(row)));
  }
  if (code != ERROR_SUCCESS) return Failed(outcome, code, "cannot read the entry");

  // With the folders kept, the file goes into its own folder below `folder`.
  OutputFolder subfolder;
  OutputFolder& target = folder.KeepsFolders() ? subfolder : folder;
  if (folder.KeepsFolders()) {
    code = folder.OpenSubfolder(FoldersOf(reader, row, file, listedFolder), subfolder);
    if (code != ERROR_SUCCESS) return Failed(outcome, code, "cannot create its folder");
  }

  PendingOutputFile output(target);
  ReadSummary summary;
  code = reader.ReadData(
      row,
      [&output, abortRequested, &onData, bytesRead = std::uint64_t{0}](ByteSpan chunk) mutable {
        if (abortRequested != nullptr && abortRequested->load()) return ERROR_OPERATION_ABORTED;
        bytesRead += chunk.size();
        if (onData) onData(bytesRead);
        return output.Write(chunk);
      },
      summary);
  // An abort after the last chunk still drops the file, as one between chunks does.
  if (code == ERROR_SUCCESS && abortRequested != nullptr && abortRequested->load()) code = ERROR_OPERATION_ABORTED;
  std::string chosenName;
  if (code == ERROR_SUCCESS) {
    code = output.Finish(SafeOutputName(file.name, row.entryNumber), file.times, file.readOnly, chosenName);
  }
  if (code != ERROR_SUCCESS) {
    return Failed(outcome, code, FailedWriting(output.FailedStep()), ReadFailureReason(code, summary));
  }
  outcome.path = target.Path() / PathFromUtf8(chosenName);
  outcome.unreadableBytes = summary.unreadableBytes;
  outcome.firstPieceOnly = row.carvedEnd == carving::CarvedEnd::kFirstPiece;
  if (outcome.unreadableBytes != 0) outcome.reason = PartialReason(summary);
  if (outcome.firstPieceOnly) outcome.reason += (outcome.reason.empty() ? "" : "; ") + std::string(kFirstPieceReason);
  return outcome;
}

}  // namespace velmora

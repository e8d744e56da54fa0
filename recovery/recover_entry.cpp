#include "recovery/recover_entry.h"

#include "ntfs/reader_result_text.h"
#include "platform/utf8_path.h"
#include "recovery/output_file_writer.h"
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

// The folders above the file on the disk, for the folders kept: those that
// the list showed for a file found outside the MFT, those of the volume's
// MFT for a file that it places in a folder now, otherwise none known.
SourceFolderPath FoldersOf(const RowReader& reader, const FoundRow& row, const RowFile& file,
                           std::string_view listedFolder) {
  if (row.Origin() == RowOrigin::kFound) return SourceFolderPathOfText(listedFolder);
  if (!file.parentReference || reader.Drive() == nullptr) return SourceFolderPath{{}, false};
  return FindSourceFolderPath(*reader.Drive(), *file.parentReference);
}

// Writes the row's data into `output` and closes it; the bytes that could
// not be read go to `summary`. `readFailed` tells whether reading failed.
ResultCode WriteData(const RowReader& reader, const FoundRow& row, const RowFile& file, NewFile& output,
                     const std::atomic<bool>* abortRequested, ReadSummary& summary, bool& readFailed) {
  OutputFileWriter writer(output);
  const ResultCode readCode = reader.ReadData(
      row,
      [&writer, abortRequested](ByteSpan chunk) {
        if (abortRequested != nullptr && abortRequested->load()) return ERROR_OPERATION_ABORTED;
        return writer.Write(chunk);
      },
      summary);
  readFailed = readCode != ERROR_SUCCESS;
  ResultCode code = readFailed ? readCode : writer.Finish();
  // After the last write, so that they stick. A time that cannot be set
  // (a file system without it) costs nothing of the data.
  if (code == ERROR_SUCCESS) output.SetTimes(file.times);
  if (code == ERROR_SUCCESS && file.readOnly) code = output.MakeReadOnly();
  if (const ResultCode closed = output.Close(); code == ERROR_SUCCESS) code = closed;
  return code;
}

}  // namespace

std::string PartialReason(std::uint64_t unreadableBytes) {
  return std::to_string(unreadableBytes) + (unreadableBytes == 1 ? " byte" : " bytes") +
         " could not be read (zeros written)";
}

RecoveryOutcome RecoverRow(const RowReader& reader, const FoundRow& row, OutputFolder& folder,
                           const std::atomic<bool>* abortRequested, std::string_view listedFolder) {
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

  NewFile output;
  std::string temporaryName;
  code = target.CreateTemporaryFile(output, temporaryName);
  if (code != ERROR_SUCCESS) return Failed(outcome, code, "cannot create the file");

  ReadSummary summary;
  bool readFailed = false;
  code = WriteData(reader, row, file, output, abortRequested, summary, readFailed);
  if (code != ERROR_SUCCESS) {
    target.RemoveTemporary(temporaryName);
    return Failed(outcome, code, readFailed ? "cannot read or write the data" : "cannot finish the file");
  }
  std::string chosenName;
  code = target.Publish(temporaryName, SafeOutputName(file.name, row.entryNumber), chosenName);
  if (code != ERROR_SUCCESS) {
    target.RemoveTemporary(temporaryName);
    return Failed(outcome, code, "cannot give the file its name");
  }
  outcome.path = target.Path() / PathFromUtf8(chosenName);
  outcome.unreadableBytes = summary.unreadableBytes;
  if (outcome.Partial()) outcome.reason = PartialReason(outcome.unreadableBytes);
  return outcome;
}

}  // namespace velmora

#include "recovery/recover_entry.h"

#include <functional>

#include "ntfs/layout.h"
#include "platform/result_text.h"
#include "platform/utf8_path.h"
#include "recovery/output_file_writer.h"
#include "recovery/safe_name.h"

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
  return Failed(std::move(outcome), code, what, DescribeResult(code));
}

// Where an entry's summary and data come from: its MFT entry, or a record
// found outside the MFT.
struct EntrySource {
  std::function<ResultCode(ENTRYINFO& info)> info;
  std::function<ResultCode(const DataSink& sink, ReadSummary& summary)> data;
  std::function<InvalidCause()> cause;
  // The folders above the file on the disk, for the folders kept.
  std::function<SourceFolderPath(const ENTRYINFO& info)> folders;
};

// Writes the entry's data into `file` and closes it; the bytes that could
// not be read go to `summary`. `readFailed` tells whether reading failed.
ResultCode WriteData(const EntrySource& source, const ENTRYINFO& info, NewFile& file,
                     const std::atomic<bool>* abortRequested, ReadSummary& summary, bool& readFailed) {
  OutputFileWriter writer(file);
  std::uint64_t size = 0;
  ResultCode readCode = source.data(
      [&writer, &size, abortRequested](ByteSpan chunk) {
        if (abortRequested != nullptr && abortRequested->load()) return ERROR_OPERATION_ABORTED;
        size += chunk.size();
        return writer.Write(chunk);
      },
      summary);
  // Data of which not one byte could be read is no file worth keeping.
  if (readCode == ERROR_SUCCESS && size != 0 && summary.unreadableBytes >= size) readCode = ERROR_READ_FAULT;
  readFailed = readCode != ERROR_SUCCESS;
  ResultCode code = readFailed ? readCode : writer.Finish();
  // After the last write, so that they stick. A time that cannot be set
  // (a file system without it) costs nothing of the data.
  if (code == ERROR_SUCCESS) file.SetTimes({info.CreationTime, info.ModificationTime, info.AccessTime});
  if (code == ERROR_SUCCESS && (info.Attributes & ntfs_layout::file_attribute::kReadOnly)) code = file.MakeReadOnly();
  if (const ResultCode closed = file.Close(); code == ERROR_SUCCESS) code = closed;
  return code;
}

RecoveryOutcome Recover(const EntrySource& source, std::uint64_t entryNumber, OutputFolder& folder,
                        const std::atomic<bool>* abortRequested);

}  // namespace

std::string PartialReason(std::uint64_t unreadableBytes) {
  return std::to_string(unreadableBytes) + (unreadableBytes == 1 ? " byte" : " bytes") +
         " could not be read (zeros written)";
}

RecoveryOutcome RecoverEntry(CNTFSDrive& drive, std::uint64_t entryNumber, OutputFolder& folder,
                             const std::atomic<bool>* abortRequested) {
  const EntrySource source{
      [&](ENTRYINFO& info) { return drive.GetEntryInfo(entryNumber, info); },
      [&](const DataSink& sink, ReadSummary& summary) { return drive.ReadEntryData(entryNumber, sink, summary); },
      [&] { return drive.EntryCause(entryNumber); },
      [&](const ENTRYINFO& info) { return FindSourceFolderPath(drive, info.ParentReference); }};
  return Recover(source, entryNumber, folder, abortRequested);
}

RecoveryOutcome RecoverFoundEntry(CNTFSDrive& drive, std::uint64_t recordOffset, std::uint64_t entryNumber,
                                  OutputFolder& folder, const std::atomic<bool>* abortRequested) {
  const EntrySource source{
      [&](ENTRYINFO& info) { return drive.GetFoundEntryInfo(recordOffset, info); },
      [&](const DataSink& sink, ReadSummary& summary) { return drive.ReadFoundEntryData(recordOffset, sink, summary); },
      [] { return InvalidCause::kNotARecord; },
      // Its parent reference names a folder of the earlier file system, not
      // one the MFT holds now.
      [](const ENTRYINFO&) { return SourceFolderPath{{}, false}; }};
  return Recover(source, entryNumber, folder, abortRequested);
}

namespace {

RecoveryOutcome Recover(const EntrySource& source, std::uint64_t entryNumber, OutputFolder& folder,
                        const std::atomic<bool>* abortRequested) {
  RecoveryOutcome outcome;
  ENTRYINFO info;
  ResultCode code = source.info(info);
  outcome.name = info.FileName;
  if (code == ERROR_INVALID_PARAMETER) {
    return Failed(outcome, code, "cannot read the entry", DescribeInvalidCause(source.cause()));
  }
  if (code != ERROR_SUCCESS) return Failed(outcome, code, "cannot read the entry");

  // With the folders kept, the file goes into its own folder below `folder`.
  OutputFolder subfolder;
  OutputFolder& target = folder.KeepsFolders() ? subfolder : folder;
  if (folder.KeepsFolders()) {
    code = folder.OpenSubfolder(source.folders(info), subfolder);
    if (code != ERROR_SUCCESS) return Failed(outcome, code, "cannot create its folder");
  }

  NewFile file;
  std::string temporaryName;
  code = target.CreateTemporaryFile(file, temporaryName);
  if (code != ERROR_SUCCESS) return Failed(outcome, code, "cannot create the file");

  ReadSummary summary;
  bool readFailed = false;
  code = WriteData(source, info, file, abortRequested, summary, readFailed);
  if (code != ERROR_SUCCESS) {
    target.RemoveTemporary(temporaryName);
    return Failed(outcome, code, readFailed ? "cannot read or write the data" : "cannot finish the file");
  }
  std::string chosenName;
  code = target.Publish(temporaryName, SafeOutputName(info.FileName, entryNumber), chosenName);
  if (code != ERROR_SUCCESS) {
    target.RemoveTemporary(temporaryName);
    return Failed(outcome, code, "cannot give the file its name");
  }
  outcome.path = target.Path() / PathFromUtf8(chosenName);
  outcome.unreadableBytes = summary.unreadableBytes;
  if (outcome.Partial()) outcome.reason = PartialReason(outcome.unreadableBytes);
  return outcome;
}

}  // namespace

}  // namespace velmora

#include "recovery/recover_entry.h"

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
  outcome.reason = what + ": " + why;
  return outcome;
}

RecoveryOutcome Failed(RecoveryOutcome outcome, ResultCode code, const std::string& what) {
  return Failed(std::move(outcome), code, what, DescribeResult(code));
}

}  // namespace

RecoveryOutcome RecoverEntry(CNTFSDrive& drive, std::uint64_t entryNumber, OutputFolder& folder) {
  RecoveryOutcome outcome;
  ENTRYINFO info;
  ResultCode code = drive.GetEntryInfo(entryNumber, info);
  outcome.name = info.FileName;
  if (code == ERROR_INVALID_PARAMETER) {
    return Failed(outcome, code, "cannot read the entry", DescribeInvalidCause(drive.EntryCause(entryNumber)));
  }
  if (code != ERROR_SUCCESS) return Failed(outcome, code, "cannot read the entry");

  NewFile file;
  std::string chosenName;
  code = folder.CreateUniqueFile(SafeOutputName(info.FileName, entryNumber), file, chosenName);
  if (code != ERROR_SUCCESS) return Failed(outcome, code, "cannot create the file");
  outcome.path = folder.Path() / PathFromUtf8(chosenName);

  OutputFileWriter writer(file);
  const ResultCode readCode = drive.ReadEntryData(entryNumber, [&writer](ByteSpan chunk) { return writer.Write(chunk); });
  code = readCode == ERROR_SUCCESS ? writer.Finish() : readCode;
  if (code == ERROR_SUCCESS && (info.Attributes & ntfs_layout::file_attribute::kReadOnly)) code = file.MakeReadOnly();
  if (const ResultCode closed = file.Close(); code == ERROR_SUCCESS) code = closed;
  if (code != ERROR_SUCCESS) {
    folder.Remove(chosenName);
    outcome.path.clear();
    return Failed(outcome, code, readCode != ERROR_SUCCESS ? "cannot read or write the data" : "cannot finish the file");
  }
  return outcome;
}

}  // namespace velmora

#include "recovery/recover_entry.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "ntfs/layout.h"
#include "platform/errno_mapping.h"
#include "platform/result_text.h"
#include "recovery/output_file_writer.h"
#include "recovery/safe_name.h"

namespace velmora {

namespace {

ResultCode DropWritePermission(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || ::fchmod(fd, info.st_mode & ~mode_t{0222} & 07777) != 0) {
    return ResultFromErrno(errno);
  }
  return ERROR_SUCCESS;
}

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

// Writes the entry's data into `fd`; the unreadable bytes go to `summary`.
ResultCode WriteData(CNTFSDrive& drive, std::uint64_t entryNumber, int fd, const std::atomic<bool>* cancelRequested,
                     ReadSummary& summary, bool& readFailed) {
  OutputFileWriter writer(fd);
  const ResultCode readCode = drive.ReadEntryData(
      entryNumber,
      [&writer, cancelRequested](ByteSpan chunk) {
        if (cancelRequested != nullptr && cancelRequested->load()) return ERROR_OPERATION_ABORTED;
        return writer.Write(chunk);
      },
      summary);
  readFailed = readCode != ERROR_SUCCESS;
  return readFailed ? readCode : writer.Finish();
}

}  // namespace

std::string PartialReason(std::uint64_t unreadableBytes) {
  return std::to_string(unreadableBytes) + (unreadableBytes == 1 ? " byte" : " bytes") +
         " could not be read (zeros written)";
}

RecoveryOutcome RecoverEntry(CNTFSDrive& drive, std::uint64_t entryNumber, OutputFolder& folder,
                             const std::atomic<bool>* cancelRequested) {
  RecoveryOutcome outcome;
  ENTRYINFO info;
  ResultCode code = drive.GetEntryInfo(entryNumber, info);
  outcome.name = info.FileName;
  if (code == ERROR_INVALID_PARAMETER) {
    return Failed(outcome, code, "cannot read the entry", DescribeInvalidCause(drive.EntryCause(entryNumber)));
  }
  if (code != ERROR_SUCCESS) return Failed(outcome, code, "cannot read the entry");

  int fd = -1;
  std::string temporaryName;
  code = folder.CreateTemporaryFile(fd, temporaryName);
  if (code != ERROR_SUCCESS) return Failed(outcome, code, "cannot create the file");

  ReadSummary summary;
  bool readFailed = false;
  code = WriteData(drive, entryNumber, fd, cancelRequested, summary, readFailed);
  if (code == ERROR_SUCCESS && (info.Attributes & ntfs_layout::file_attribute::kReadOnly)) code = DropWritePermission(fd);
  if (::close(fd) != 0 && code == ERROR_SUCCESS) code = ResultFromErrno(errno);
  std::string chosenName;
  if (code == ERROR_SUCCESS) {
    code = folder.Publish(temporaryName, SafeOutputName(info.FileName, entryNumber), chosenName);
    if (code != ERROR_SUCCESS) {
      folder.RemoveTemporary(temporaryName);
      return Failed(outcome, code, "cannot give the file its name");
    }
  } else {
    folder.RemoveTemporary(temporaryName);
    return Failed(outcome, code, readFailed ? "cannot read or write the data" : "cannot finish the file");
  }
  outcome.path = folder.Path() / chosenName;
  outcome.unreadableBytes = summary.unreadableBytes;
  if (outcome.Partial()) outcome.reason = PartialReason(outcome.unreadableBytes);
  return outcome;
}

}  // namespace velmora

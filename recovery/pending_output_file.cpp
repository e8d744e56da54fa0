/*
 * Collects a recovered file's chunks in memory until they outgrow the folder's HeldFileBytes, then
 * spills them into a temporary file and writes on there. Finish either creates the final file and
 * writes what is held, or publishes the temporary one. Until then unfinishedName_ names the file
 * in the folder, which the destructor removes.
 */
#include "recovery/pending_output_file.h"

namespace velmora {

PendingOutputFile::~PendingOutputFile() {
  // Empty before anything was created and once Finish succeeds.
  if (unfinishedName_.empty()) return;
  file_.Close();
  folder_.RemoveUnfinished(unfinishedName_);
}

ResultCode PendingOutputFile::Fail(Step step, ResultCode code) {
  failed_ = step;
  return code;
}

ResultCode PendingOutputFile::Write(ByteSpan chunk) {
  // Held while the total stays within the limit: with 1 MiB, a 700 KiB chunk then a 400 KiB chunk
  // spills at the second.
  if (!writer_ && held_.size() + chunk.size() <= folder_.HeldFileBytes()) {
    held_.insert(held_.end(), chunk.begin(), chunk.end());
    heldEnds_.push_back(held_.size());
    return ERROR_SUCCESS;
  }
  if (!writer_) {
    if (const ResultCode code = Spill(); code != ERROR_SUCCESS) return code;
  }
  const ResultCode code = writer_->Write(chunk);
  return code == ERROR_SUCCESS ? code : Fail(Step::kWrite, code);
}

ResultCode PendingOutputFile::Spill() {
  if (const ResultCode code = folder_.CreateTemporaryFile(file_, unfinishedName_); code != ERROR_SUCCESS) {
    // No file was made, so the destructor must not remove one.
    unfinishedName_.clear();
    return Fail(Step::kCreate, code);
  }
  temporary_ = true;
  return WriteHeld();
}

ResultCode PendingOutputFile::WriteHeld() {
  writer_.emplace(file_);
  std::size_t start = 0;
  for (const std::size_t end : heldEnds_) {
    // Replayed chunk by chunk, so that a held chunk of zeros still becomes a hole.
    const ResultCode code = writer_->Write(ByteSpan(held_).subspan(start, end - start));
    if (code != ERROR_SUCCESS) return Fail(Step::kWrite, code);
    start = end;
  }
  held_ = {};
  heldEnds_ = {};
  return ERROR_SUCCESS;
}

ResultCode PendingOutputFile::Close(const FileTimes& times, bool readOnly) {
  ResultCode code = writer_->Finish();
  // After the last write, so that they stick. A time that cannot be set
  // (a file system without it) costs nothing of the data.
  if (code == ERROR_SUCCESS) file_.SetTimes(times);
  if (code == ERROR_SUCCESS && readOnly) code = file_.MakeReadOnly();
  // Closed even after an error, whose code wins over the close's.
  if (const ResultCode closed = file_.Close(); code == ERROR_SUCCESS) code = closed;
  return code == ERROR_SUCCESS ? code : Fail(Step::kFinish, code);
}

ResultCode PendingOutputFile::Finish(const std::string& safeName, const FileTimes& times, bool readOnly,
                                     std::string& chosenName) {
  if (!writer_) {
    if (const ResultCode code = folder_.CreateFinalFile(safeName, file_, chosenName); code != ERROR_SUCCESS) {
      return Fail(Step::kCreate, code);
    }
    // Set before writing, so that a failure below leaves the destructor to remove the file.
    unfinishedName_ = chosenName;
    if (const ResultCode code = WriteHeld(); code != ERROR_SUCCESS) return code;
  }
  if (const ResultCode code = Close(times, readOnly); code != ERROR_SUCCESS) return code;
  if (temporary_) {
    if (const ResultCode code = folder_.Publish(unfinishedName_, safeName, chosenName); code != ERROR_SUCCESS) {
      return Fail(Step::kName, code);
    }
  } else {
    folder_.FileWhole();
  }
  unfinishedName_.clear();
  return ERROR_SUCCESS;
}

}  // namespace velmora

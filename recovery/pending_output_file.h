#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/file_times.h"
#include "platform/new_file.h"
#include "recovery/output_file_writer.h"
#include "recovery/output_folder.h"

namespace velmora {

// A recovered file on its way into the output folder, given its data a chunk
// at a time. A file no larger than the folder's HeldFileBytes is held in
// memory and, once all of it is read, created under its final name and
// written at once; a larger one goes into a temporary file as soon as it
// outgrows that, and takes its final name once whole. A file that does not
// reach Finish whole is removed, so no name in the folder stands for a
// cut-short file.
class PendingOutputFile {
 public:
  // The step that failed.
  enum class Step { kNone, kCreate, kWrite, kFinish, kName };

  explicit PendingOutputFile(OutputFolder& folder) : folder_(folder) {}
  ~PendingOutputFile();
  PendingOutputFile(const PendingOutputFile&) = delete;
  PendingOutputFile& operator=(const PendingOutputFile&) = delete;

  // The next chunk of the file's data.
  ResultCode Write(ByteSpan chunk);
  // Writes what is held, gives the file `times` (where the file system
  // keeps them) and, with `readOnly`, the read-only attribute, closes it and
  // gives it the first free one of `safeName`, "name (2).ext", ...;
  // `chosenName` tells which.
  ResultCode Finish(const std::string& safeName, const FileTimes& times, bool readOnly, std::string& chosenName);
  Step FailedStep() const { return failed_; }

 private:
  // Moves what is held into a temporary file, written from now on.
  ResultCode Spill();
  ResultCode WriteHeld();
  ResultCode Close(const FileTimes& times, bool readOnly);
  ResultCode Fail(Step step, ResultCode code);

  OutputFolder& folder_;
  std::vector<std::byte> held_;
  // Where each chunk held ends: a chunk of zeros still becomes a hole.
  std::vector<std::size_t> heldEnds_;
  NewFile file_;
  std::optional<OutputFileWriter> writer_;
  // The file in the folder that is not whole yet; empty when there is none.
  std::string unfinishedName_;
  bool temporary_ = false;
  Step failed_ = Step::kNone;
};

}  // namespace velmora

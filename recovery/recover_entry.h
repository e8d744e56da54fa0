#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "ntfs/ntfs_drive.h"
#include "recovery/output_folder.h"

namespace velmora {

struct RecoveryOutcome {
  ResultCode code = ERROR_SUCCESS;  // ERROR_SUCCESS: the file was written whole
  std::string name;                 // the entry's name on the disk
  std::filesystem::path path;       // where it was written
  std::string reason;               // plain words, when it failed

  bool Written() const { return code == ERROR_SUCCESS; }
};

// Writes the unnamed data of entry `entryNumber` into a new file in `folder`,
// streamed a chunk at a time. The file is named after the entry (made safe,
// never replacing anything); a read-only entry gives a file without write
// permission. A failed recovery leaves no partial file behind.
RecoveryOutcome RecoverEntry(CNTFSDrive& drive, std::uint64_t entryNumber, OutputFolder& folder);

}  // namespace velmora

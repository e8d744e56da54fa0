#include "recovery/output_folder.h"

#include "recovery/safe_name.h"

namespace velmora {

namespace {
// Enough tries for any folder a user keeps; past that something is wrong.
constexpr unsigned kMaxNumberedNames = 100000;
}

ResultCode OutputFolder::Open(const std::filesystem::path& folder, bool create) {
  path_ = folder;
  path_.make_preferred();
  if (create) {
    if (const ResultCode code = FolderHandle::CreateFolders(folder); code != ERROR_SUCCESS) return code;
  }
  return handle_.Open(folder);
}

ResultCode OutputFolder::CreateUniqueFile(const std::string& safeName, NewFile& file, std::string& chosenName) {
  for (unsigned number = 1; number <= kMaxNumberedNames; ++number) {
    chosenName = NumberedName(safeName, number, kMaxNameBytes);
    const ResultCode code = handle_.CreateNew(chosenName, file);
    if (code != ERROR_FILE_EXISTS) return code;
  }
  return ERROR_FILE_EXISTS;
}

void OutputFolder::Remove(const std::string& chosenName) { handle_.RemoveFile(chosenName); }

}  // namespace velmora

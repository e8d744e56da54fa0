#include "recovery/output_folder.h"

#include <random>

#include "recovery/safe_name.h"

namespace velmora {

namespace {
// Enough tries for any folder a user keeps; past that something is wrong.
constexpr unsigned kMaxNumberedNames = 100000;
// A clash of 64 random bits happens only when something else is wrong.
constexpr unsigned kMaxTemporaryTries = 16;
constexpr std::string_view kTemporaryPrefix = ".velmora-";
constexpr std::string_view kTemporarySuffix = ".part";

std::string RandomTemporaryName() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name(kTemporaryPrefix);
  std::uint64_t bits = random();
  for (int i = 0; i < 16; ++i, bits >>= 4) name += kHex[bits & 0xF];
  name += kTemporarySuffix;
  return name;
}

}  // namespace

ResultCode OutputFolder::Open(const std::filesystem::path& folder, bool create) {
  path_ = folder;
  path_.make_preferred();
  if (create) {
    if (const ResultCode code = FolderHandle::CreateFolders(folder); code != ERROR_SUCCESS) return code;
  }
  return handle_.Open(folder);
}

bool OutputFolder::IsTemporaryName(std::string_view name) {
  return name.starts_with(kTemporaryPrefix) && name.ends_with(kTemporarySuffix);
}

ResultCode OutputFolder::CreateTemporaryFile(NewFile& file, std::string& temporaryName) {
  for (unsigned attempt = 0; attempt < kMaxTemporaryTries; ++attempt) {
    temporaryName = RandomTemporaryName();
    const ResultCode code = handle_.CreateNew(temporaryName, file);
    if (code == ERROR_SUCCESS && hooks_.created) hooks_.created(handle_, temporaryName);
    if (code != ERROR_FILE_EXISTS) return code;
  }
  return ERROR_FILE_EXISTS;
}

ResultCode OutputFolder::Publish(const std::string& temporaryName, const std::string& safeName,
                                 std::string& chosenName) {
  for (unsigned number = 1; number <= kMaxNumberedNames; ++number) {
    chosenName = NumberedName(safeName, number, kMaxNameBytes);
    const ResultCode code = handle_.RenameNoReplace(temporaryName, chosenName);
    if (code == ERROR_FILE_EXISTS) continue;
    if (code == ERROR_SUCCESS && hooks_.gone) hooks_.gone();
    return code;
  }
  return ERROR_FILE_EXISTS;
}

void OutputFolder::RemoveTemporary(const std::string& temporaryName) {
  handle_.RemoveFile(temporaryName);
  if (hooks_.gone) hooks_.gone();
}

}  // namespace velmora

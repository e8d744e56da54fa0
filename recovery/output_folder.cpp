#include "recovery/output_folder.h"

#include <algorithm>
#include <memory>
#include <random>

#include "platform/utf8_path.h"
#include "recovery/safe_name.h"

namespace velmora {

namespace {
// Enough tries for any folder a user keeps; past that something is wrong.
constexpr unsigned kMaxNumberedNames = 100000;
// Folders of one name in the way: files, links. More is an attack.
constexpr unsigned kMaxNumberedFolders = 1000;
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

// Opens in `target` the folder `name` in `parent`, or with `nextFree` the
// first of "name (2)", "name (3)", ... that is a folder or can be made one.
ResultCode OpenFreeFolder(const FolderHandle& parent, const std::string& name, bool nextFree,
                          const FileNameLimit& limit, FolderHandle& target, std::string& chosen, bool& created) {
  const unsigned tries = nextFree ? kMaxNumberedFolders : 1;
  ResultCode code = ERROR_FILE_EXISTS;
  for (unsigned number = 1; number <= tries && code == ERROR_FILE_EXISTS; ++number) {
    chosen = NumberedName(name, number, limit);
    code = target.OpenFolderIn(parent, chosen, created);
  }
  return code;
}

}  // namespace

ResultCode OutputFolder::Open(const std::filesystem::path& folder, bool create) {
  path_ = folder;
  path_.make_preferred();
  if (create) {
    if (const ResultCode code = FolderHandle::CreateFolders(folder); code != ERROR_SUCCESS) return code;
  }
  const ResultCode code = handle_.Open(folder);
  if (code == ERROR_SUCCESS) nameLimit_ = FileNameLimitIn(path_);
  return code;
}

ResultCode OutputFolder::OpenPath(const std::vector<std::string>& names, bool nextFree, FolderHandle& target,
                                  std::vector<std::string>& chosen, std::vector<std::size_t>& made) {
  // The folders on the way are held open only until the next one is.
  std::unique_ptr<FolderHandle> above;
  const FolderHandle* parent = &handle_;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    auto next = last ? nullptr : std::make_unique<FolderHandle>();
    std::string name;
    bool created = false;
    const ResultCode code =
        OpenFreeFolder(*parent, names[i], nextFree, nameLimit_, last ? target : *next, name, created);
    if (code != ERROR_SUCCESS) return code;
    chosen.push_back(std::move(name));
    if (created) made.push_back(i);
    if (!last) {
      above = std::move(next);
      parent = above.get();
    }
  }
  return ERROR_SUCCESS;
}

ResultCode OutputFolder::OpenSubfolder(const SourceFolderPath& source, OutputFolder& sub) {
  std::vector<std::string> names;
  if (!source.known) names.emplace_back(kUnknownFolderName);
  for (const SourceFolder& folder : source.folders) names.push_back(SafeOutputName(folder.name, folder.entryNumber));
  std::vector<std::string> chosen;
  std::vector<std::size_t> made;
  // A file in the root folder of the disk goes into this very folder.
  const ResultCode code = names.empty() ? sub.handle_.Open(path_) : OpenPath(names, true, sub.handle_, chosen, made);
  if (code != ERROR_SUCCESS) return code;
  const std::size_t first = source.known ? 0 : 1;  // the unknown folder has no times of its own
  for (std::size_t at : made) {
    if (at >= first) madeFolders_.push_back({{chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(at) + 1},
                                             source.folders[at - first].times});
  }
  sub.path_ = path_;
  for (const std::string& name : chosen) sub.path_ /= PathFromUtf8(name);
  sub.hooks_ = hooks_;
  sub.heldFileBytes_ = heldFileBytes_;
  sub.handle_.UseRenameMethod(handle_.Method());
  return ERROR_SUCCESS;
}

void OutputFolder::StampFolders() {
  // The deepest first, so that nothing done below a folder (one made again
  // on the way) moves its times on after it is stamped.
  std::ranges::stable_sort(madeFolders_, [](const MadeFolder& a, const MadeFolder& b) {
    return a.names.size() > b.names.size();
  });
  for (const MadeFolder& folder : madeFolders_) {
    FolderHandle handle;
    std::vector<std::string> chosen;
    std::vector<std::size_t> made;
    // A folder that cannot be stamped keeps the time it was made at.
    if (OpenPath(folder.names, false, handle, chosen, made) == ERROR_SUCCESS) handle.SetTimes(folder.times);
  }
  madeFolders_.clear();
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

ResultCode OutputFolder::TakeFreeName(const std::string& safeName, std::string& chosenName,
                                      const std::function<ResultCode(const std::string&)>& take) {
  for (unsigned number = 1; number <= kMaxNumberedNames; ++number) {
    chosenName = NumberedName(safeName, number, nameLimit_);
    const ResultCode code = take(chosenName);
    if (code != ERROR_FILE_EXISTS) return code;
  }
  return ERROR_FILE_EXISTS;
}

ResultCode OutputFolder::Publish(const std::string& temporaryName, const std::string& safeName,
                                 std::string& chosenName) {
  const ResultCode code = TakeFreeName(safeName, chosenName, [&](const std::string& name) {
    return handle_.RenameNoReplace(temporaryName, name);
  });
  if (code == ERROR_SUCCESS && hooks_.gone) hooks_.gone();
  return code;
}

ResultCode OutputFolder::CreateFinalFile(const std::string& safeName, NewFile& file, std::string& chosenName) {
  const ResultCode code =
      TakeFreeName(safeName, chosenName, [&](const std::string& name) { return handle_.CreateNew(name, file); });
  if (code == ERROR_SUCCESS && hooks_.created) hooks_.created(handle_, chosenName);
  return code;
}

void OutputFolder::FileWhole() {
  if (hooks_.gone) hooks_.gone();
}

void OutputFolder::RemoveUnfinished(const std::string& name) {
  handle_.RemoveFile(name);
  if (hooks_.gone) hooks_.gone();
}

}  // namespace velmora

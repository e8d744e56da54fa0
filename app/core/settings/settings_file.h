#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/whole_file_write.h"

namespace velmora {

// The program's settings file: one INI file, section "Settings", keys named
// after a control and its property ("DelDirPath->Caption"). It is never held
// open: every read and every write opens it and lets it go.
class SettingsFile {
 public:
  static constexpr const char* kFileName = "Velmora.ini";
  static constexpr const char* kSection = "Settings";
  // A stored value longer than this (the file can be edited by hand) is not
  // taken: it reads as the empty text.
  static constexpr std::size_t kMaxValueBytes = 1999;

  explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}
  // A file whose missing folders are made (outer first) when it is written,
  // and which is handed to `owner` when given.
  SettingsFile(std::filesystem::path path, std::vector<std::filesystem::path> foldersToMake,
               std::optional<FileOwner> owner)
      : path_(std::move(path)), foldersToMake_(std::move(foldersToMake)), owner_(owner) {}

  const std::filesystem::path& Path() const { return path_; }

  // The key's value, or the empty text when the file, the section or the key
  // is missing.
  std::string ReadSetting(std::string_view key) const;
  // Stores key=value, creating the file, the section and the key when
  // missing. False when the file cannot be written (or the value holds a line
  // break, which the file cannot keep).
  bool WriteSetting(std::string_view key, std::string_view value) const;

 private:
  std::filesystem::path path_;
  std::vector<std::filesystem::path> foldersToMake_;
  std::optional<FileOwner> owner_;
};

}  // namespace velmora

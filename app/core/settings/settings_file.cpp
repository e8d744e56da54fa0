/*
 * Each read and each write parses the whole file afresh through IniFile, and a write serialises it
 * whole again.
 */
#include "app/core/settings/settings_file.h"

#include <fstream>
#include <sstream>

#include "app/core/settings/ini_file.h"

namespace velmora {

namespace {

std::string ReadWholeText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file reads as empty text, so reads find nothing and a write starts the
  // file anew.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string SettingsFile::ReadSetting(std::string_view key) const {
  const auto value = IniFile::Parse(ReadWholeText(path_)).Value(kSection, key);
  // The same empty text stands for a missing key and for an overlong one, so callers cannot tell
  // them apart.
  if (!value || value->size() > kMaxValueBytes) return {};
  return *value;
}

bool SettingsFile::WriteSetting(std::string_view key, std::string_view value) const {
  IniFile file = IniFile::Parse(ReadWholeText(path_));
  if (!file.SetValue(kSection, key, value)) return false;
  return WriteWholeFile(path_, file.Serialize(), foldersToMake_, owner_);
}

}  // namespace velmora

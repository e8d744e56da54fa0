// Fuzzes the settings file reader and writer: any text reads, writes back
// unchanged, and takes a new value that then reads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/settings/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmora::IniFile;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IniFile file = IniFile::Parse(text);
  if (file.Serialize() != text) __builtin_trap();
  file.Value("Settings", "DelDirPath->Caption");
  const std::string folder = "/home/user/restored files";
  if (file.SetValue("Settings", "DelDirPath->Caption", folder)) {
    const IniFile reread = IniFile::Parse(file.Serialize());
    if (reread.Value("Settings", "DelDirPath->Caption") != folder) __builtin_trap();
  }
  return 0;
}

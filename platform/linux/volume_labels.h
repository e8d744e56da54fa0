#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace velmora {

// Volume labels as udev publishes them: links <devRoot>/disk/by-label/<label>
// pointing at the device ("../../sdb1"). Keyed by device name; empty when
// the folder is missing (no udev, or no labelled volume).
std::map<std::string, std::string> ReadVolumeLabels(const std::filesystem::path& devRoot);

// Undoes udev's escaping in link names: "\x20" becomes a space; anything
// else is kept as it is.
std::string DecodeUdevName(std::string_view encoded);

}  // namespace velmora

#pragma once
#include <string>

namespace velmora {

// A source in the form that Windows opens, and whether it is a disk or a
// volume rather than a file.
struct SourcePath {
  std::wstring path;
  bool isDevice = false;
};

// What the user names as a source, in the form that opens it:
// - "D:" and "D:\" name the volume of drive D: "\\.\D:";
// - names in the device namespace ("\\.\PhysicalDrive1", "\\.\D:"), volume
//   GUID paths ("\\?\Volume{…}") and the devices under GLOBALROOT, such as
//   a shadow copy ("\\?\GLOBALROOT\Device\HarddiskVolumeShadowCopy3"), are
//   devices; one backslash at their end goes, since with it they name the
//   volume's root folder rather than the volume;
// - anything else is a file, taken as it is: long paths
//   ("\\?\C:\images\disk.img") and files inside a shadow copy too.
SourcePath SourcePathFor(const std::wstring& name);

}  // namespace velmora

#pragma once
#include <string>
#include <string_view>

namespace velmora {

// How a message names a source that the user gave: as given, save that on
// Windows a drive ("C:", "C:\", "\\.\C:") is "drive C", since the colon that
// ends its name would run into the one that follows it ("Cannot open C:: …").
std::string SourceNameInMessages(std::string_view source);

// What a message calls the devices that a source may be, as this system
// speaks of them: "a block device" on Linux; on Windows, which speaks of
// disks and volumes, "a drive, disk or volume".
const char* SourceDeviceKind();
// The words of ERROR_BAD_FILE_TYPE, a source of none of those kinds:
// "not a block device or an image file".
const char* NotASourceText();

}  // namespace velmora

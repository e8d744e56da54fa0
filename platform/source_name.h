#pragma once
#include <string>
#include <string_view>

namespace velmora {

// How a message names a source that the user gave: as given, save that on
// Windows a drive ("C:", "C:\", "\\.\C:") is "drive C", since the colon that
// ends its name would run into the one that follows it ("Cannot open C:: …").
std::string SourceNameInMessages(std::string_view source);

}  // namespace velmora

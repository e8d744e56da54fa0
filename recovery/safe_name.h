#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_name_limit.h"

namespace velmora {

// A file name read from a disk, made safe to create inside the output folder,
// on Linux and Windows alike (so that what is recovered on Linux can also be
// copied to a Windows disk or a FAT stick as it is):
// - path separators, control characters and the characters that Windows
//   does not allow in names (< > : " | ? *) become '_';
// - a trailing dot or blank, which Windows drops, becomes '_';
// - a Windows device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$,
//   CONOUT$, with or without an extension, in any case) gets a leading '_';
// - a name that would not name a plain file there ("", ".", "..") becomes
//   one built from the entry number;
// - a name of the form of the output folder's temporary files gets a '_'
//   for its leading dot.
// The result never leaves the folder it is created in.
std::string SafeOutputName(std::string_view name, std::uint64_t entryNumber);

// The name with " (n)" before its extension: "photo (2).jpg". The result is
// cut, at a character boundary and keeping the extension, to fit `limit`.
std::string NumberedName(std::string_view name, unsigned number, const FileNameLimit& limit);

}  // namespace velmora

#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// How long the name of a file may be, and in what it is counted.
struct FileNameLimit {
  enum class Unit {
    kUtf8Bytes,   // Linux file systems (ext4, XFS, Btrfs) count bytes
    kUtf16Units,  // NTFS, exFAT and FAT's long names count UTF-16 units
  };
  // By default what every file system in use takes: 255 bytes.
  Unit unit = Unit::kUtf8Bytes;
  std::size_t length = 255;

  // The length of `text` (UTF-8) in this limit's unit.
  std::size_t LengthOf(std::string_view text) const;
  // The longest start of `text` that is no longer than `room`, cut between
  // characters.
  std::string_view Cut(std::string_view text, std::size_t room) const;
};

// The limit of the file system that holds `folder`, where recovered files
// are written. Linux: 255 bytes of UTF-8, what its own file systems hold
// (and fewer UTF-16 units than that, which NTFS and FAT take). Windows: 255
// UTF-16 units, so that a name in Chinese or Japanese may keep 255
// characters rather than 85, when the folder takes a name longer than 255
// bytes of UTF-8 (NTFS, exFAT, FAT do); else 255 bytes (a share that a Linux
// machine serves, a folder under Wine). Asked by trying, as only a real name
// shows what the file system takes.
FileNameLimit FileNameLimitIn(const std::filesystem::path& folder);

}  // namespace velmora

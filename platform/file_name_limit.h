#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// How long the name of a file may be, and in what it is counted.
struct FileNameLimit {
  enum class Unit {
    kUtf8Bytes,   // Linux file systems (ext4, XFS, Btrfs) count bytes
    kUtf16Units,  // NTFS, exFAT and FAT's long names count UTF-16 units
  };
  Unit unit = Unit::kUtf8Bytes;
  std::size_t length = 0;

  // The length of `text` (UTF-8) in this limit's unit.
  std::size_t LengthOf(std::string_view text) const;
  // The longest start of `text` that is no longer than `room`, cut between
  // characters.
  std::string_view Cut(std::string_view text, std::size_t room) const;
};

// The limit of the system's own file systems, where recovered files are
// written: on Linux 255 bytes of UTF-8, on Windows 255 UTF-16 units (so a
// name in Chinese or Japanese may hold 255 characters there, 85 on Linux).
FileNameLimit SystemFileNameLimit();

}  // namespace velmora

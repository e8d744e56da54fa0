#pragma once
// The GUID partition table: a header at LBA 1 (a backup copy in the disk's
// last sector) and an array of partition entries, each guarded by a CRC32.
// Every field is named once with its offset; all values are little-endian.
#include <cstddef>
#include <cstdint>

namespace velmora::gpt_layout {

inline constexpr std::uint64_t kPrimaryHeaderLba = 1;
inline constexpr char kSignature[] = "EFI PART";

namespace header {
inline constexpr std::size_t kSignature = 0x00;        // 8 bytes, "EFI PART"
inline constexpr std::size_t kRevision = 0x08;         // u32
inline constexpr std::size_t kHeaderSize = 0x0C;       // u32, bytes covered by the header CRC
inline constexpr std::size_t kHeaderCrc = 0x10;        // u32, computed with this field zeroed
inline constexpr std::size_t kHeaderCrcWidth = 4;
inline constexpr std::size_t kMyLba = 0x18;            // u64, where this copy lies
inline constexpr std::size_t kAlternateLba = 0x20;     // u64, where the other copy lies
inline constexpr std::size_t kFirstUsableLba = 0x28;   // u64
inline constexpr std::size_t kLastUsableLba = 0x30;    // u64
inline constexpr std::size_t kDiskGuid = 0x38;         // 16 bytes
inline constexpr std::size_t kEntriesLba = 0x48;       // u64, first sector of the entry array
inline constexpr std::size_t kEntryCount = 0x50;       // u32
inline constexpr std::size_t kEntrySize = 0x54;        // u32, 128 * 2^n
inline constexpr std::size_t kEntriesCrc = 0x58;       // u32, over count * size bytes
inline constexpr std::size_t kMinimumSize = 0x5C;      // 92
}  // namespace header

namespace entry {
inline constexpr std::size_t kTypeGuid = 0x00;    // 16 bytes; all zero for an unused entry
inline constexpr std::size_t kGuidSize = 16;
inline constexpr std::size_t kUniqueGuid = 0x10;  // 16 bytes
inline constexpr std::size_t kFirstLba = 0x20;    // u64
inline constexpr std::size_t kLastLba = 0x28;     // u64, inclusive
inline constexpr std::size_t kAttributes = 0x30;  // u64
inline constexpr std::size_t kName = 0x38;        // 72 bytes of UTF-16LE
inline constexpr std::size_t kMinimumSize = 0x80; // 128
}  // namespace entry

}  // namespace velmora::gpt_layout

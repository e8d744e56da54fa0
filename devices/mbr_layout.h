#pragma once
// The master boot record and the extended boot records that chain logical
// partitions: a 512-byte sector with four 16-byte partition entries. Every
// field is named once with its offset; all values are little-endian.
#include <cstddef>
#include <cstdint>

namespace velmora::mbr_layout {

inline constexpr std::size_t kSectorSize = 512;
inline constexpr std::size_t kFirstEntry = 0x1BE;
inline constexpr std::size_t kEntrySize = 16;
inline constexpr std::size_t kEntryCount = 4;
inline constexpr std::size_t kBootSignature = 0x1FE;  // 0x55 0xAA, not checked

namespace entry {
inline constexpr std::size_t kBootIndicator = 0x00;  // u8
inline constexpr std::size_t kStartHead = 0x01;      // u8
inline constexpr std::size_t kStartSector = 0x02;    // u8: sector in bits 0-5, cylinder bits 8-9 in bits 6-7
inline constexpr std::size_t kStartCylinder = 0x03;  // u8: cylinder bits 0-7
inline constexpr std::size_t kType = 0x04;           // u8
inline constexpr std::size_t kEndChs = 0x05;         // 3 bytes, not read
// u32. In sector 0: absolute. In an EBR: relative to that EBR for a data
// entry, relative to the extended partition's start for a link.
inline constexpr std::size_t kFirstSector = 0x08;
inline constexpr std::size_t kSectorCount = 0x0C;  // u32
}  // namespace entry

namespace partition_type {
inline constexpr std::uint8_t kEmpty = 0x00;
inline constexpr std::uint8_t kExtendedChs = 0x05;
// NTFS, but also exFAT and HPFS: only the boot sector tells them apart.
inline constexpr std::uint8_t kNtfsOrExfat = 0x07;
inline constexpr std::uint8_t kExtendedLba = 0x0F;
inline constexpr std::uint8_t kGptProtective = 0xEE;
}  // namespace partition_type

}  // namespace velmora::mbr_layout

#pragma once
// TIFF's header, IFD entries and the tags the carver follows (TIFF 6.0, the
// EXIF and DNG additions, and the camera raws built on TIFF).
#include <cstddef>
#include <cstdint>

namespace velmora::carving::tiff {

inline constexpr std::size_t kFirstIfdAt = 4;
inline constexpr std::size_t kTiffHeaderBytes = 8;
inline constexpr std::size_t kCanonMarkAt = 8;     // "CR" in a CR2
inline constexpr std::size_t kIfdCountBytes = 2;
inline constexpr std::size_t kEntryBytes = 12;
inline constexpr std::size_t kNextIfdBytes = 4;
inline constexpr std::size_t kEntryTagAt = 0;
inline constexpr std::size_t kEntryTypeAt = 2;
inline constexpr std::size_t kEntryCountAt = 4;
inline constexpr std::size_t kEntryValueAt = 8;
inline constexpr std::size_t kInlineValueBytes = 4;

inline constexpr std::uint16_t kTagMake = 271;
inline constexpr std::uint16_t kTagStripOffsets = 273;
inline constexpr std::uint16_t kTagStripByteCounts = 279;
inline constexpr std::uint16_t kTagTileOffsets = 324;
inline constexpr std::uint16_t kTagTileByteCounts = 325;
inline constexpr std::uint16_t kTagSubIfds = 330;
inline constexpr std::uint16_t kTagJpegOffset = 513;
inline constexpr std::uint16_t kTagJpegLength = 514;
inline constexpr std::uint16_t kTagExifIfd = 34665;
inline constexpr std::uint16_t kTagGpsIfd = 34853;
inline constexpr std::uint16_t kTagInteropIfd = 40965;
inline constexpr std::uint16_t kTagDngVersion = 50706;

// Bytes of one value of each field type (1 BYTE ... 13 IFD); 0: no such type.
inline constexpr std::size_t kTypeBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
inline constexpr std::uint16_t kTypeShort = 3;
inline constexpr std::uint16_t kTypeLong = 4;
inline constexpr std::uint16_t kTypeIfd = 13;

}  // namespace velmora::carving::tiff

#pragma once
// JPEG's markers (ITU T.81 annex B), shared by the streaming parser and the
// decoder that joins broken files.
#include <cstdint>

namespace velmora::carving::jpeg {

inline constexpr std::uint8_t kMarkerPrefix = 0xFF;
inline constexpr std::uint8_t kStuffed = 0x00;        // FF 00: a data byte FF in the entropy-coded data
inline constexpr std::uint8_t kTem = 0x01;
inline constexpr std::uint8_t kSof0 = 0xC0;           // baseline
inline constexpr std::uint8_t kSof1 = 0xC1;           // extended sequential
inline constexpr std::uint8_t kSof2 = 0xC2;           // progressive
inline constexpr std::uint8_t kDht = 0xC4;
inline constexpr std::uint8_t kJpg = 0xC8;            // reserved
inline constexpr std::uint8_t kDac = 0xCC;
inline constexpr std::uint8_t kSofLast = 0xCF;
inline constexpr std::uint8_t kRst0 = 0xD0;
inline constexpr std::uint8_t kRst7 = 0xD7;
inline constexpr std::uint8_t kSoi = 0xD8;
inline constexpr std::uint8_t kEoi = 0xD9;
inline constexpr std::uint8_t kSos = 0xDA;
inline constexpr std::uint8_t kDqt = 0xDB;
inline constexpr std::uint8_t kDnl = 0xDC;
inline constexpr std::uint8_t kDri = 0xDD;
inline constexpr std::uint8_t kApp0 = 0xE0;
inline constexpr std::uint8_t kApp15 = 0xEF;
inline constexpr std::uint8_t kCom = 0xFE;

// A segment's length field follows its marker and counts itself.
inline constexpr std::size_t kSegmentLengthBytes = 2;

inline bool IsRestart(std::uint8_t code) { return code >= kRst0 && code <= kRst7; }

// Markers that carry a segment and may stand between a file's SOI and EOI.
inline bool IsSegmentMarker(std::uint8_t code) {
  return (code >= kSof0 && code <= kSofLast) || (code >= kDqt && code <= kDri) ||
         (code >= kApp0 && code <= kApp15) || code == kCom || code == kSos;
}

}  // namespace velmora::carving::jpeg

#pragma once
// A baseline JPEG's entropy-coded data, decoded only as far as telling good
// data from bad: Huffman codes, coefficient counts and ranges, DC
// predictions, restart markers and the padding before them, and the EOI that
// must follow the last MCU. No picture is made. Its state is a plain value,
// so a caller can keep states at MCU boundaries and resume from one with the
// bytes after a chosen point taken from elsewhere (joining a broken file).
#include <array>
#include <cstdint>
#include <optional>

#include "platform/byte_reader.h"

namespace velmora::carving {

// The file's bytes by position from its first byte; a negative value past
// its end or where the bytes cannot be read.
class JpegBytes {
 public:
  virtual ~JpegBytes() = default;
  virtual int At(std::uint64_t position) = 0;
  // The bytes from `position` on that can be had at once (empty past the
  // end): what the decoder reads its coded data from.
  virtual ByteSpan Run(std::uint64_t position) = 0;
};

struct HuffmanTable {
  bool defined = false;
  std::array<std::int32_t, 18> maxCode{};   // by code length 1..16; -1: none that long
  std::array<std::int32_t, 17> valuePointer{};
  std::array<std::int32_t, 17> minCode{};
  std::array<std::uint8_t, 256> values{};
  // By the next kFastBits bits: (code length << 8) | value for codes that
  // short, 0 for longer ones.
  std::array<std::uint16_t, 512> fast{};
};
inline constexpr int kFastBits = 9;

struct ScanComponent {
  int horizontal = 1;
  int vertical = 1;
  int dcTable = 0;
  int acTable = 0;
};

// What the headers before the scan say: enough to walk the scan's MCUs.
struct BaselineFrame {
  int width = 0;
  int height = 0;
  int componentCount = 0;                   // in the scan, all of the frame's
  std::array<ScanComponent, 4> components{};
  std::array<HuffmanTable, 4> dc{};
  std::array<HuffmanTable, 4> ac{};
  std::uint32_t restartInterval = 0;
  std::uint64_t scanDataAt = 0;             // the first byte after the SOS segment
  std::uint64_t totalMcus = 0;
  int blocksPerMcu = 0;
};

// Reads the segments from SOI to the first SOS. Nothing when the file is no
// baseline Huffman JPEG with one scan of all its components.
std::optional<BaselineFrame> ReadBaselineFrame(JpegBytes& bytes);

struct JpegDecodeState {
  std::uint64_t position = 0;    // the next byte to load into the bit buffer
  std::uint32_t bits = 0;        // loaded bits, at the top
  int bitCount = 0;
  bool atMarker = false;         // the next byte starts a marker
  std::uint64_t mcu = 0;         // MCUs decoded
  std::uint32_t restartsSeen = 0;
  std::array<int, 4> dcPrediction{};
};

enum class DecodeOutcome { kGoingOn, kEnded, kBad };

class JpegDecoder {
 public:
  JpegDecoder(const BaselineFrame& frame, JpegBytes& bytes);

  const JpegDecodeState& State() const { return state_; }
  // Goes on from `state`, reading the bytes afresh (they may now come from
  // elsewhere after a split).
  void Resume(const JpegDecodeState& state) {
    state_ = state;
    run_ = {};
  }

  // Decodes one MCU (with the restart marker or EOI that may follow it).
  // kEnded once the last MCU and the EOI after it are read.
  DecodeOutcome Step();
  // After kEnded: the file's length, through its EOI.
  std::uint64_t EndOfFile() const { return end_; }

 private:
  bool DecodeBlock(int component);
  int DecodeSymbol(const HuffmanTable& table);
  bool ReceiveExtend(int size, int& value);
  void Fill();
  int NextByte(std::uint64_t position);
  bool AlignToMarker();
  bool ReadMarker(int& code);

  const BaselineFrame& frame_;
  JpegBytes& bytes_;
  JpegDecodeState state_;
  std::uint64_t end_ = 0;
  // The bytes at hand, from run_start_ on.
  ByteSpan run_;
  std::uint64_t run_start_ = 0;
};

}  // namespace velmora::carving

/*
 * Reads a baseline JPEG's headers up to its scan, then walks the entropy-coded data to check that
 * it decodes and to find where the image ends. ReadBaselineFrame walks the segments from SOI,
 * builds the Huffman tables from DHT, takes the sampling and size from SOF0 or SOF1 and the
 * restart interval from DRI, and from SOS sets out the scan's tables and the MCU count. A
 * JpegDecoder made from that frame then decodes one MCU per Step, reading symbols and coefficient
 * bits without keeping the coefficients. It checks DC ranges, coefficient counts, restart markers
 * and the EOI after the last MCU. Bytes come through JpegBytes, whose At gives -1 where no byte is
 * available.
 */
#include "search/carving/jpeg_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "search/carving/formats/jpeg_layout.h"

namespace velmora::carving {

using namespace jpeg;

namespace {

constexpr int kBlockCoefficients = 64;
constexpr int kMaxDcSize = 11;
constexpr int kMaxAcSize = 10;
// An AC symbol with run 15 and size 0 stands for sixteen zero coefficients.
constexpr int kZeroRun = 0xF0;      // sixteen zeros
constexpr int kEndOfBlock = 0x00;
// A quantised DC value of 8-bit samples stays within this.
constexpr int kMaxDc = 1024 + 64;
constexpr int kMaxCodeLength = 16;
// How far from the file's start the headers may reach before the scan.
constexpr std::uint64_t kMaxHeaderBytes = 4 * 1024 * 1024;

// Reads a big-endian 16-bit value, or -1 when either byte is unavailable.
int Word(JpegBytes& bytes, std::uint64_t at) {
  const int high = bytes.At(at);
  const int low = bytes.At(at + 1);
  return high < 0 || low < 0 ? -1 : (high << 8) | low;
}

// Builds the decoding arrays of ITU T.81 annex C and F.2.2.3 from a DHT
// table's code counts and values; false when the counts make no code.
bool BuildTable(JpegBytes& bytes, std::uint64_t at, HuffmanTable& table, std::uint64_t& used) {
  std::array<int, kMaxCodeLength + 1> counts{};
  int total = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    counts[length] = bytes.At(at + length - 1);
    if (counts[length] < 0) return false;
    total += counts[length];
  }
  // A table holds at most 256 symbols, and the total is checked before any value is written.
  if (total > 256) return false;
  for (int i = 0; i < total; ++i) {
    const int value = bytes.At(at + kMaxCodeLength + i);
    if (value < 0) return false;
    table.values[i] = static_cast<std::uint8_t>(value);
  }
  // Assigns canonical codes: each length's codes follow the last code of the shorter lengths,
  // doubled. For counts of 0 at length 1, 2 at length 2 and 1 at length 3, length 2 gets codes 0
  // and 1, and length 3 gets code 4 (binary 100).
  std::int32_t code = 0;
  int index = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    table.valuePointer[length] = index;
    table.minCode[length] = code;
    code += counts[length];
    index += counts[length];
    // More codes than a length can hold: three codes of length 1 leave `code` at 3, which is more
    // than 2, so the counts make no prefix code.
    if (code > (1 << length)) return false;
    table.maxCode[length] = counts[length] ? code - 1 : -1;
    code <<= 1;
  }
  // A sentinel past the last length.
  table.maxCode[kMaxCodeLength + 1] = std::numeric_limits<std::int32_t>::max();
  // Fills the fast table, which is indexed by the next kFastBits bits. A code of length L fills 1
  // << (kFastBits - L) slots starting at its code shifted up to kFastBits. Each entry packs the
  // length (at least 1) above the symbol, so it is never 0, the value DecodeSymbol takes as a
  // miss.
  for (int length = 1; length <= kFastBits; ++length) {
    for (std::int32_t c = table.minCode[length]; c <= table.maxCode[length]; ++c) {
      const auto entry = static_cast<std::uint16_t>(
          (length << 8) | table.values[table.valuePointer[length] + c - table.minCode[length]]);
      const int first = c << (kFastBits - length);
      std::fill_n(table.fast.begin() + first, 1 << (kFastBits - length), entry);
    }
  }
  table.defined = true;
  used = kMaxCodeLength + static_cast<std::uint64_t>(total);
  return true;
}

// One DHT segment may hold several tables, one after another. The high nibble picks DC (0) or AC
// (1), and the low nibble picks the slot, 0 to 3.
bool ReadTables(JpegBytes& bytes, std::uint64_t at, std::uint64_t end, BaselineFrame& frame) {
  while (at < end) {
    const int kind = bytes.At(at);
    if (kind < 0 || (kind >> 4) > 1 || (kind & 0x0F) > 3) return false;
    HuffmanTable& table = (kind >> 4) == 0 ? frame.dc[kind & 3] : frame.ac[kind & 3];
    std::uint64_t used = 0;
    if (!BuildTable(bytes, at + 1, table, used)) return false;
    at += 1 + used;
  }
  // The tables must fill the segment exactly.
  return at == end;
}

struct FrameComponent {
  int id = -1;
  int horizontal = 1;
  int vertical = 1;
};

bool ReadFrameHeader(JpegBytes& bytes, std::uint64_t at, BaselineFrame& frame,
                     std::array<FrameComponent, 4>& components) {
  if (bytes.At(at) != 8) return false;   // 8-bit samples only
  frame.height = Word(bytes, at + 1);
  frame.width = Word(bytes, at + 3);
  frame.componentCount = bytes.At(at + 5);
  if (frame.height <= 0 || frame.width <= 0 || frame.componentCount < 1 || frame.componentCount > 4) return false;
  for (int i = 0; i < frame.componentCount; ++i) {
    const int sampling = bytes.At(at + 7 + 3 * i);
    components[i].id = bytes.At(at + 6 + 3 * i);
    components[i].horizontal = sampling >> 4;
    components[i].vertical = sampling & 0x0F;
    if (sampling < 0 || components[i].horizontal < 1 || components[i].horizontal > 4 ||
        components[i].vertical < 1 || components[i].vertical > 4) {
      return false;
    }
  }
  return true;
}

// The scan must hold every component of the frame, as a baseline file's one
// scan does.
bool ReadScanHeader(JpegBytes& bytes, std::uint64_t at, BaselineFrame& frame,
                    const std::array<FrameComponent, 4>& components) {
  if (bytes.At(at) != frame.componentCount) return false;
  int maxH = 1, maxV = 1;
  for (int i = 0; i < frame.componentCount; ++i) {
    maxH = std::max(maxH, components[i].horizontal);
    maxV = std::max(maxV, components[i].vertical);
  }
  frame.blocksPerMcu = 0;
  for (int i = 0; i < frame.componentCount; ++i) {
    const int id = bytes.At(at + 1 + 2 * i);
    const int tables = bytes.At(at + 2 + 2 * i);
    const auto it = std::find_if(components.begin(), components.end(),
                                 [&](const FrameComponent& c) { return c.id == id; });
    if (it == components.end() || tables < 0) return false;
    // Scan components are stored in the order of the scan. Each one's table nibbles are masked to
    // a slot from 0 to 3.
    ScanComponent& scan = frame.components[i];
    scan.dcTable = (tables >> 4) & 3;
    scan.acTable = tables & 3;
    // A scan of one component is non-interleaved, so each MCU is a single block whatever the
    // sampling.
    scan.horizontal = frame.componentCount == 1 ? 1 : it->horizontal;
    scan.vertical = frame.componentCount == 1 ? 1 : it->vertical;
    if (!frame.dc[scan.dcTable].defined || !frame.ac[scan.acTable].defined) return false;
    frame.blocksPerMcu += scan.horizontal * scan.vertical;
  }
  const std::uint64_t tail = at + 1 + 2 * static_cast<std::uint64_t>(frame.componentCount);
  // Baseline spectral selection is 0 to 63 with no successive approximation; any other values
  // reject the scan.
  if (bytes.At(tail) != 0 || bytes.At(tail + 1) != 63 || bytes.At(tail + 2) != 0) return false;
  if (frame.componentCount == 1) {
    const auto& c = components[0];
    // The MCUs are the component's own blocks. With width 96, h = 1 and maxH = 2, there are 48
    // samples across, so 6 columns.
    const std::uint64_t columns = (static_cast<std::uint64_t>(frame.width) * c.horizontal / maxH + 7) / 8;
    const std::uint64_t rows = (static_cast<std::uint64_t>(frame.height) * c.vertical / maxV + 7) / 8;
    frame.totalMcus = columns * rows;
  } else {
    // An interleaved MCU covers 8*maxH by 8*maxV pixels. A 100x75 image with 2x2 sampling has 7 by
    // 5, that is 35, MCUs.
    frame.totalMcus = static_cast<std::uint64_t>((frame.width + 8 * maxH - 1) / (8 * maxH)) *
                      static_cast<std::uint64_t>((frame.height + 8 * maxV - 1) / (8 * maxV));
  }
  return frame.totalMcus > 0;
}

}  // namespace

std::optional<BaselineFrame> ReadBaselineFrame(JpegBytes& bytes) {
  if (bytes.At(0) != kMarkerPrefix || bytes.At(1) != kSoi) return std::nullopt;
  BaselineFrame frame;
  std::array<FrameComponent, 4> components{};
  bool have_frame = false;
  std::uint64_t at = 2;
  // Walks the segments from just after SOI, giving up when no scan starts within 4 MiB.
  while (at < kMaxHeaderBytes) {
    if (bytes.At(at) != kMarkerPrefix) return std::nullopt;
    while (bytes.At(at + 1) == kMarkerPrefix) ++at;
    const int code = bytes.At(at + 1);
    const int length = Word(bytes, at + 2);
    if (code < 0 || !IsSegmentMarker(static_cast<std::uint8_t>(code)) || length < 2) return std::nullopt;
    const std::uint64_t body = at + 4;
    // A segment's length counts its own two bytes, so the next marker is at `at + 2 + length`.
    const std::uint64_t end = at + 2 + static_cast<std::uint64_t>(length);
    if (code == kSof0 || code == kSof1) {
      if (!ReadFrameHeader(bytes, body, frame, components)) return std::nullopt;
      have_frame = true;
    } else if (code > kSof1 && code <= kSofLast && code != kDht && code != kJpg && code != kDac) {
      return std::nullopt;   // progressive, lossless or arithmetic coding
    } else if (code == kDht) {
      if (!ReadTables(bytes, body, end, frame)) return std::nullopt;
    } else if (code == kDri) {
      const int interval = Word(bytes, body);
      if (interval < 0) return std::nullopt;
      frame.restartInterval = static_cast<std::uint32_t>(interval);
    } else if (code == kSos) {
      if (!have_frame || !ReadScanHeader(bytes, body, frame, components)) return std::nullopt;
      // The entropy-coded data starts right after the SOS segment; the headers end here.
      frame.scanDataAt = end;
      return frame;
    }
    at = end;
  }
  return std::nullopt;
}

JpegDecoder::JpegDecoder(const BaselineFrame& frame, JpegBytes& bytes) : frame_(frame), bytes_(bytes) {
  state_.position = frame.scanDataAt;
}

// Keeps one contiguous run from JpegBytes and fetches a new one when `position` falls outside it.
// A position before `run_start_` wraps the unsigned difference to a large value, which also
// fetches.
int JpegDecoder::NextByte(std::uint64_t position) {
  if (position - run_start_ >= run_.size()) {
    run_ = bytes_.Run(position);
    run_start_ = position;
    if (run_.empty()) return -1;
  }
  return std::to_integer<int>(run_[position - run_start_]);
}

void JpegDecoder::Fill() {
  // Tops the buffer up past 24 bits, left-aligned: with 5 bits held, the new byte goes in just
  // below them, shifted by 19.
  while (state_.bitCount <= 24 && !state_.atMarker) {
    // Most bytes: two at hand in the current run, the first no FF.
    const std::uint64_t at = state_.position - run_start_;
    if (state_.position >= run_start_ && at + 1 < run_.size() && run_[at] != std::byte{kMarkerPrefix}) {
      state_.bits |= std::to_integer<std::uint32_t>(run_[at]) << (24 - state_.bitCount);
      state_.bitCount += 8;
      state_.position += 1;
      continue;
    }
    int byte = NextByte(state_.position);
    if (byte == kMarkerPrefix) {
      // FF 00 is a stuffed FF data byte and uses two bytes. FF followed by anything else is a
      // marker, and decoding stops with `position` still on the FF.
      if (NextByte(state_.position + 1) != kStuffed) {
        state_.atMarker = true;
        return;
      }
      state_.position += 2;
    } else if (byte < 0) {
      state_.atMarker = true;
      return;
    } else {
      state_.position += 1;
    }
    state_.bits |= static_cast<std::uint32_t>(byte) << (24 - state_.bitCount);
    state_.bitCount += 8;
  }
}

// A symbol of `table`, or -1 where the bits make no code or run out.
inline int JpegDecoder::DecodeSymbol(const HuffmanTable& table) {
  if (state_.bitCount < kMaxCodeLength) Fill();
  // The next kFastBits bits index the fast table. A 0 entry means that the code is longer and
  // takes the slow path.
  const std::uint16_t fast = table.fast[state_.bits >> (32 - kFastBits)];
  int length = fast >> 8;
  int symbol = fast & 0xFF;
  if (fast == 0) {
    const std::uint32_t peek = state_.bits >> 16;
    // The slow path compares codes one length at a time against each length's largest code, as in
    // T.81 F.2.2.3. Reaching length 17 means no code matched.
    for (length = kFastBits + 1; length <= kMaxCodeLength + 1; ++length) {
      const auto code = static_cast<std::int32_t>(peek >> (kMaxCodeLength - length));
      if (length > kMaxCodeLength) return -1;
      if (table.maxCode[length] >= 0 && code <= table.maxCode[length]) {
        symbol = table.values[table.valuePointer[length] + code - table.minCode[length]];
        break;
      }
    }
  }
  // The code needs more bits than the stream still holds before its marker.
  if (length > state_.bitCount) return -1;
  state_.bits <<= length;
  state_.bitCount -= length;
  return symbol;
}

// Takes `size` bits as the value they stand for; false when they run out.
inline bool JpegDecoder::ReceiveExtend(int size, int& value) {
  if (size == 0) {
    value = 0;
    return true;
  }
  if (state_.bitCount < size) {
    Fill();
    if (state_.bitCount < size) return false;
  }
  const int raw = static_cast<int>(state_.bits >> (32 - size));
  state_.bits <<= size;
  state_.bitCount -= size;
  // A value below half the range is negative. With size 3, raw 2 gives 2 - 8 + 1 = -5, and raw 5
  // gives 5.
  value = raw < (1 << (size - 1)) ? raw - (1 << size) + 1 : raw;
  return true;
}

bool JpegDecoder::DecodeBlock(int component) {
  const ScanComponent& c = frame_.components[component];
  const int dc_size = DecodeSymbol(frame_.dc[c.dcTable]);
  int diff = 0;
  if (dc_size < 0 || dc_size > kMaxDcSize || !ReceiveExtend(dc_size, diff)) return false;
  // The DC prediction runs across each component's blocks until a restart clears it.
  int& prediction = state_.dcPrediction[component];
  prediction += diff;
  if (std::abs(prediction) > kMaxDc) return false;
  const HuffmanTable& ac = frame_.ac[c.acTable];
  for (int k = 1; k < kBlockCoefficients;) {
    const int symbol = DecodeSymbol(ac);
    if (symbol < 0) return false;
    // The high nibble skips that many zeros and the low nibble gives the size of the next
    // coefficient. Symbol 0x32, for example, skips 3 zeros and then reads a 2-bit value.
    const int run = symbol >> 4;
    const int size = symbol & 0x0F;
    if (size == 0) {
      if (symbol == kEndOfBlock) return true;
      if (symbol != kZeroRun) return false;
      k += 16;
      // A run of sixteen zeros that reaches the block's end is rejected.
      if (k >= kBlockCoefficients) return false;
      continue;
    }
    int value = 0;
    k += run;
    if (size > kMaxAcSize || k >= kBlockCoefficients || !ReceiveExtend(size, value)) return false;
    ++k;
  }
  return true;
}

// Drops the padding to the byte boundary, which must be 1-bits, and checks
// that a marker comes right after it.
bool JpegDecoder::AlignToMarker() {
  // The bits left over before the byte boundary are padding and must all be 1s.
  const int padding = state_.bitCount % 8;
  if (padding > 0) {
    const std::uint32_t pad = state_.bits >> (32 - padding);
    if (pad != (1U << padding) - 1) return false;
    state_.bits <<= padding;
    state_.bitCount -= padding;
  }
  // A whole byte still buffered means that the entropy data runs on past this point. Fill must
  // then add nothing and stop at a marker.
  if (state_.bitCount > 0) return false;
  Fill();
  return state_.bitCount == 0 && state_.atMarker;
}

bool JpegDecoder::ReadMarker(int& code) {
  std::uint64_t at = state_.position;
  if (bytes_.At(at) != kMarkerPrefix) return false;
  while (bytes_.At(at + 1) == kMarkerPrefix) ++at;
  code = bytes_.At(at + 1);
  state_.position = at + 2;
  state_.bits = 0;
  state_.bitCount = 0;
  state_.atMarker = false;
  return code >= 0;
}

DecodeOutcome JpegDecoder::Step() {
  for (int component = 0; component < frame_.componentCount; ++component) {
    const ScanComponent& c = frame_.components[component];
    for (int block = 0; block < c.horizontal * c.vertical; ++block) {
      if (!DecodeBlock(component)) return DecodeOutcome::kBad;
    }
  }
  ++state_.mcu;
  int code = 0;
  // The last MCU is checked before restarts, so it needs no RST. EOI must follow it, and `end_` is
  // set just past EOI.
  if (state_.mcu == frame_.totalMcus) {
    if (!AlignToMarker() || !ReadMarker(code) || code != kEoi) return DecodeOutcome::kBad;
    end_ = state_.position;
    return DecodeOutcome::kEnded;
  }
  if (frame_.restartInterval > 0 && state_.mcu % frame_.restartInterval == 0) {
    if (!AlignToMarker() || !ReadMarker(code)) return DecodeOutcome::kBad;
    // Restart markers cycle through RST0 to RST7. With an interval of 4, MCU 4 is followed by
    // RST0, MCU 8 by RST1, and MCU 36 by RST0 again.
    if (code != kRst0 + static_cast<int>(state_.restartsSeen % 8)) return DecodeOutcome::kBad;
    ++state_.restartsSeen;
    state_.dcPrediction = {};
  }
  return DecodeOutcome::kGoingOn;
}

}  // namespace velmora::carving

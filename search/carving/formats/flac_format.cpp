// FLAC: "fLaC", metadata blocks (STREAMINFO first) walked by their lengths,
// then frames. Frames carry no length: the next one is found by its sync
// code, and a candidate counts only if its header passes its CRC-8, agrees
// with STREAMINFO and carries the next frame (or sample) number, and lies no
// further than STREAMINFO's largest frame size. With STREAMINFO's total
// samples, the frame that reaches them is the last, and it ends where the
// CRC-16 over its bytes first checks (no sooner than STREAMINFO's smallest
// frame size). Without it (a stream never finished), every frame's CRC-16 is
// run, each next frame must start where it checked, and the last frame ends
// where its CRC first checks: a last frame whose CRC happens to check early
// comes back short. A chain that stops before its last frame broke off there.
#include <cstring>
#include <memory>

#include "search/carving/formats/record_parser.h"

namespace velmora::carving {
namespace {

constexpr FileKind kFlacKind{"FLAC", "flac"};
constexpr std::uint64_t kFlacBound = 2 * kGiB;

namespace flac {
constexpr std::size_t kMagicBytes = 4;
constexpr std::size_t kBlockHeaderBytes = 4;
constexpr std::uint8_t kLastBlock = 0x80;
constexpr std::uint8_t kTypeMask = 0x7F;
constexpr std::uint8_t kStreamInfo = 0;
constexpr std::uint8_t kInvalidType = 127;
constexpr std::size_t kStreamInfoBytes = 34;
constexpr std::size_t kMinFrameAt = 4;       // 24 bits
constexpr std::size_t kMaxFrameAt = 7;       // 24 bits
constexpr std::size_t kRateChannelsAt = 10;  // 20 bits rate, 3 channels-1, 5 bits depth-1, 36 bits samples
// Frame header.
constexpr std::uint8_t kSync = 0xFF;
constexpr std::uint8_t kSyncSecond = 0xF8;   // and the blocking strategy bit
constexpr std::size_t kMaxHeaderBytes = 16;
constexpr std::size_t kFooterBytes = 2;      // CRC-16
}  // namespace flac

// Where STREAMINFO gives no largest frame size, a frame longer than this
// means the chain was lost.
constexpr std::uint64_t kFrameLimit = 1 * kMiB;

constexpr std::array<std::uint8_t, 256> MakeCrc8() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 0x80U) ? ((value << 1) ^ 0x07U) : (value << 1);
    table[i] = static_cast<std::uint8_t>(value);
  }
  return table;
}
constexpr std::array<std::uint16_t, 256> MakeCrc16() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned value = i << 8;
    for (int bit = 0; bit < 8; ++bit) value = (value & 0x8000U) ? ((value << 1) ^ 0x8005U) : (value << 1);
    table[i] = static_cast<std::uint16_t>(value);
  }
  return table;
}
constexpr auto kCrc8 = MakeCrc8();
constexpr auto kCrc16 = MakeCrc16();

struct StreamInfo {
  std::uint32_t max_frame = 0;
  std::uint32_t sample_rate = 0;
  std::uint8_t channels = 0;
  std::uint8_t depth = 0;
  std::uint64_t total_samples = 0;
};

struct FrameHeader {
  bool variable = false;
  std::uint64_t number = 0;   // frame number, or first sample for variable blocking
  std::uint32_t block = 0;
  std::size_t length = 0;
};

// Reads the UTF-8-like coded number at `at`.
std::optional<std::uint64_t> CodedNumber(ByteSpan bytes, std::size_t& at, std::size_t longest) {
  const auto first = ReadU8(bytes, at++);
  if (!first) return std::nullopt;
  std::size_t extra = 0;
  while (extra < 7 && (*first & (0x80U >> extra)) != 0) ++extra;
  if (extra == 1 || extra > longest) return std::nullopt;
  if (extra == 0) return *first;
  std::uint64_t value = *first & (0xFFU >> (extra + 1));
  for (std::size_t i = 1; i < extra; ++i) {
    const auto b = ReadU8(bytes, at++);
    if (!b || (*b & 0xC0U) != 0x80U) return std::nullopt;
    value = (value << 6) | (*b & 0x3FU);
  }
  return value;
}

// A frame header at the start of `bytes` that agrees with STREAMINFO.
std::optional<FrameHeader> ReadFrameHeader(ByteSpan bytes, const StreamInfo& info) {
  const auto b1 = ReadU8(bytes, 1);
  const auto b2 = ReadU8(bytes, 2);
  const auto b3 = ReadU8(bytes, 3);
  if (!b3 || ReadU8(bytes, 0) != flac::kSync || (*b1 & 0xFEU) != flac::kSyncSecond) return std::nullopt;
  FrameHeader header;
  header.variable = (*b1 & 1U) != 0;
  const unsigned block_code = *b2 >> 4;
  const unsigned rate_code = *b2 & 0x0FU;
  const unsigned channels = *b3 >> 4;
  const unsigned depth_code = (*b3 >> 1) & 7U;
  if (block_code == 0 || rate_code == 15 || channels > 10 || depth_code == 3 || (*b3 & 1U) != 0) return std::nullopt;
  if ((channels < 8 ? channels + 1 : 2U) != info.channels) return std::nullopt;
  constexpr std::array<unsigned, 8> kDepths{0, 8, 12, 0, 16, 20, 24, 32};
  if (depth_code != 0 && kDepths[depth_code] != info.depth) return std::nullopt;
  std::size_t at = 4;
  const auto number = CodedNumber(bytes, at, header.variable ? 7 : 6);
  if (!number) return std::nullopt;
  header.number = *number;
  if (block_code == 1) {
    header.block = 192;
  } else if (block_code <= 5) {
    header.block = 576U << (block_code - 2);
  } else if (block_code == 6) {
    header.block = ReadU8(bytes, at).value_or(0) + 1U;
    at += 1;
  } else if (block_code == 7) {
    header.block = ReadU16BE(bytes, at).value_or(0) + 1U;
    at += 2;
  } else {
    header.block = 256U << (block_code - 8);
  }
  if (rate_code == 12) at += 1;
  if (rate_code == 13 || rate_code == 14) at += 2;
  const auto crc = ReadU8(bytes, at);
  if (!crc) return std::nullopt;
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < at; ++i) sum = kCrc8[sum ^ std::to_integer<std::uint8_t>(bytes[i])];
  if (sum != *crc) return std::nullopt;
  header.length = at + 1;
  return header;
}

class FlacParser final : public RecordParser {
 public:
  FlacParser() {
    Skip(flac::kMagicBytes);
    Gather(flac::kBlockHeaderBytes);
  }
  FileKind Kind() const override { return kFlacKind; }

 private:
  enum class Stage { kBlockHeader, kStreamInfo, kFrames };

  void OnField(ByteSpan field) override {
    if (stage_ == Stage::kStreamInfo) return OnStreamInfo(field);
    const std::uint8_t flags = ReadU8(field, 0).value_or(flac::kInvalidType);
    const std::uint32_t length = (std::uint32_t{ReadU8(field, 1).value_or(0)} << 16) | ReadU16BE(field, 2).value_or(0);
    const std::uint8_t type = flags & flac::kTypeMask;
    const bool first = Position() == flac::kMagicBytes + flac::kBlockHeaderBytes;
    if (type == flac::kInvalidType || first != (type == flac::kStreamInfo)) return Break(0);
    last_block_ = (flags & flac::kLastBlock) != 0;
    if (type == flac::kStreamInfo) {
      if (length != flac::kStreamInfoBytes) return Break(0);
      stage_ = Stage::kStreamInfo;
      return Gather(flac::kStreamInfoBytes);
    }
    Skip(length);
    AfterBlock();
  }

  void OnStreamInfo(ByteSpan field) {
    const std::uint64_t packed = ReadU64BE(field, flac::kRateChannelsAt).value_or(0);
    info_.max_frame = (std::uint32_t{ReadU8(field, flac::kMaxFrameAt).value_or(0)} << 16) |
                      ReadU16BE(field, flac::kMaxFrameAt + 1).value_or(0);
    min_frame_ = (std::uint32_t{ReadU8(field, flac::kMinFrameAt).value_or(0)} << 16) |
                 ReadU16BE(field, flac::kMinFrameAt + 1).value_or(0);
    info_.sample_rate = static_cast<std::uint32_t>(packed >> 44);
    info_.channels = static_cast<std::uint8_t>(((packed >> 41) & 7U) + 1);
    info_.depth = static_cast<std::uint8_t>(((packed >> 36) & 31U) + 1);
    info_.total_samples = packed & 0xFFFFFFFFFULL;
    if (info_.sample_rate == 0) return Break(0);
    stage_ = Stage::kBlockHeader;
    AfterBlock();
  }

  void AfterBlock() {
    if (!last_block_) return Gather(flac::kBlockHeaderBytes);
    stage_ = Stage::kFrames;
    frames_at_ = NextAt();
    crc_running_ = info_.total_samples == 0;
  }

  std::uint64_t FrameLimit() const { return info_.max_frame != 0 ? info_.max_frame : kFrameLimit; }

  // Searches the frames' bytes for the next header (running the CRC-16
  // over them where it is needed); the header of a candidate near the
  // span's end is completed from the next span.
  void OnBytes(ByteSpan& bytes) override {
    if (carry_size_ > 0 && !TakeCarried(bytes)) return;
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n && Going()) {
      const auto* hit = static_cast<const std::byte*>(std::memchr(bytes.data() + i, flac::kSync, n - i));
      const std::size_t at = hit ? static_cast<std::size_t>(hit - bytes.data()) : n;
      if (!FrameWithinLimit(Position() + at)) return Lost(bytes);
      if (n - at < flac::kMaxHeaderBytes + 1) {
        RunCrc(bytes.subspan(i, at - i), Position() + i);
        carry_size_ = n - at;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), carry_size_, carry_.begin());
        i = n;
        break;
      }
      RunCrc(bytes.subspan(i, at - i), Position() + i);
      if (Going()) TakeByte(bytes, at, Position());
      i = at + 1;
    }
    bytes = bytes.subspan(std::min(i, n));
  }

  // The bytes carried from the last span, now with the next bytes after
  // them; false when still too few came.
  bool TakeCarried(ByteSpan& bytes) {
    std::array<std::byte, 2 * (flac::kMaxHeaderBytes + 1)> joined{};
    const std::size_t added = std::min(bytes.size(), flac::kMaxHeaderBytes + 1);
    const std::size_t carried = std::exchange(carry_size_, 0);
    std::copy_n(carry_.begin(), carried, joined.begin());
    std::copy_n(bytes.begin(), added, joined.begin() + static_cast<std::ptrdiff_t>(carried));
    const ByteSpan window(joined.data(), carried + added);
    if (added < flac::kMaxHeaderBytes + 1 && added == bytes.size() && window.size() <= carry_.size()) {
      std::copy_n(window.begin(), window.size(), carry_.begin());
      carry_size_ = window.size();
      bytes = bytes.subspan(added);
      return false;
    }
    const std::uint64_t window_at = Position() - carried;
    for (std::size_t k = 0; k < carried && Going(); ++k) TakeByte(window, k, window_at);
    return Going();
  }

  // The byte at `k` of `window` (which starts at `window_at`): a frame
  // header may start there; the CRC-16 takes it.
  void TakeByte(ByteSpan window, std::size_t k, std::uint64_t window_at) {
    const std::uint64_t at = window_at + k;
    if (std::to_integer<std::uint8_t>(window[k]) == flac::kSync && at >= next_from_) {
      const auto header = ReadFrameHeader(window.subspan(k), info_);
      if (header && Expected(*header, at)) StartFrame(*header, at);
    }
    RunCrc(window.subspan(k, 1), at);
  }

  void RunCrc(ByteSpan part, std::uint64_t part_at) {
    if (!crc_running_ || frame_at_ == 0) return;
    std::uint16_t crc = crc_;
    // STREAMINFO's smallest frame size counts the last frame too.
    const std::uint64_t earliest = frame_at_ + std::max<std::uint64_t>(header_length_ + flac::kFooterBytes, min_frame_);
    for (std::size_t k = 0; k < part.size(); ++k) {
      crc = static_cast<std::uint16_t>((crc << 8) ^ kCrc16[(crc >> 8) ^ std::to_integer<std::uint8_t>(part[k])]);
      if (crc == 0 && first_zero_ == 0 && part_at + k + 1 >= earliest) {
        first_zero_ = part_at + k + 1;
        if (last_frame_) {
          crc_ = crc;
          return End(first_zero_);
        }
      }
    }
    crc_ = crc;
  }

  // The first frame starts where the metadata ends; each next one carries
  // the next number and, where the CRC-16 runs, starts where it checked.
  bool Expected(const FrameHeader& header, std::uint64_t at) const {
    if (frame_at_ == 0) return at == frames_at_ && header.number == 0;
    if (header.variable != variable_) return false;
    if (crc_running_ && crc_ != 0) return false;
    return header.number == (variable_ ? next_sample_ : frame_number_ + 1);
  }

  void StartFrame(const FrameHeader& header, std::uint64_t at) {
    variable_ = header.variable;
    frame_number_ = header.number;
    if (first_block_ == 0) first_block_ = header.block;
    const std::uint64_t first_sample = variable_ ? header.number : header.number * first_block_;
    next_sample_ = first_sample + header.block;
    frame_at_ = at;
    header_length_ = header.length;
    next_from_ = at + std::max<std::uint64_t>(min_frame_, header.length + flac::kFooterBytes);
    last_frame_ = info_.total_samples != 0 && next_sample_ >= info_.total_samples;
    crc_running_ = last_frame_ || info_.total_samples == 0;
    crc_ = 0;
    first_zero_ = 0;
  }

  // The first frame must start where the metadata ends; each next one
  // within the largest frame size of the one before.
  bool FrameWithinLimit(std::uint64_t at) const {
    if (frame_at_ == 0) return at <= frames_at_;
    return at - frame_at_ <= FrameLimit() + flac::kMaxHeaderBytes;
  }

  // No next frame within reach: without total samples, the last frame's
  // CRC-16 closes the file; otherwise the chain broke off.
  void Lost(ByteSpan& bytes) {
    bytes = bytes.subspan(bytes.size());
    if (info_.total_samples == 0 && first_zero_ != 0) return End(first_zero_);
    Break(frame_at_);
  }

  Stage stage_ = Stage::kBlockHeader;
  bool last_block_ = false;
  StreamInfo info_;
  std::uint32_t min_frame_ = 0;
  std::uint64_t frames_at_ = 0;
  std::uint64_t frame_at_ = 0;
  std::size_t header_length_ = 0;
  std::uint64_t next_from_ = 0;
  bool variable_ = false;
  std::uint64_t frame_number_ = 0;
  std::uint64_t next_sample_ = 0;
  std::uint32_t first_block_ = 0;
  bool last_frame_ = false;
  bool crc_running_ = false;
  std::uint16_t crc_ = 0;
  std::uint64_t first_zero_ = 0;
  std::array<std::byte, flac::kMaxHeaderBytes + 1> carry_{};
  std::size_t carry_size_ = 0;
};

// "fLaC", then a STREAMINFO block of its fixed length.
bool HeaderFits(ByteSpan head) {
  const auto flags = ReadU8(head, flac::kMagicBytes);
  const auto length = ReadU32BE(head, flac::kMagicBytes);
  return flags && length && (*flags & flac::kTypeMask) == flac::kStreamInfo &&
         (*length & 0xFFFFFFU) == flac::kStreamInfoBytes;
}

class FlacFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kFlacKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kFlacBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    if (!HeaderFits(head)) return nullptr;
    return std::make_unique<FlacParser>();
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 4, {'f', 'L', 'a', 'C'}}}};
};

}  // namespace

const CarvedFormat& FlacFormat() {
  static const class FlacFormat format;
  return format;
}

}  // namespace velmora::carving

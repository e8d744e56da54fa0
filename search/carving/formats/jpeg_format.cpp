// JPEG: a chain of marker segments, each with its length, from SOI to EOI;
// after each SOS the entropy-coded data runs to the next marker. The segments
// are skipped by their lengths, so an EXIF thumbnail inside APP1, with its own
// SOI and EOI, never ends the file; the entropy-coded data is scanned for FF
// bytes, and every FF must be stuffing (FF 00), a restart marker, fill, or a
// marker that may follow a scan (a progressive file's tables and next scans,
// or EOI). Anything else there means the file broke off: the rest lies
// elsewhere or was overwritten. So does a long stretch of entropy-coded data
// without any FF: real coded data has one every few hundred bytes, while
// text or zeros (another file's clusters, or nothing) have none. In a
// sequential file, a shorter run of bytes all below 0x80 (text, zeros) says
// the same; the joining step decodes such a file and gives it back whole if
// the run was its own after all.
#include <bit>
#include <cstring>

#include "search/carving/carved_format.h"
#include "search/carving/field_gatherer.h"
#include "search/carving/formats/jpeg_layout.h"

namespace velmora::carving {
namespace {

using namespace jpeg;

constexpr FileKind kJpegKind{"JPEG", "jpg"};
// Camera pictures stay well under this; a larger run has lost its end.
constexpr std::uint64_t kJpegBound = 128 * kMiB;
// SOI, then the first marker of the first segment.
constexpr std::size_t kFirstSegmentAt = 2;
// The longest run of entropy-coded data without an FF believed: sequential
// scans of real pictures stay well under it; the refining scans of a
// progressive file hold less information and get a longer one.
constexpr std::uint64_t kMaxRunWithoutFf = 8 * kKiB;
constexpr std::uint64_t kMaxProgressiveRunWithoutFf = 32 * kKiB;
constexpr std::uint64_t kMaxLowRun = 1 * kKiB;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
static_assert(std::endian::native == std::endian::little, "the run check reads words little-endian");

std::uint8_t At(ByteSpan bytes, std::size_t i) { return std::to_integer<std::uint8_t>(bytes[i]); }

class JpegParser final : public FileParser {
 public:
  FollowState Follow(ByteSpan bytes) override {
    while (!bytes.empty() && state_ != State::kDone) Step(bytes);
    return result_;
  }
  std::uint64_t Length() const override { return length_; }
  bool Confirmed() const override { return seen_scan_; }
  // A JPEG inside a whole JPEG is its EXIF thumbnail: a header in the scan's
  // data would have broken it.
  bool Embeds(FileKind inner) const override { return inner.type == kJpegKind.type; }
  FileKind Kind() const override { return kJpegKind; }

 private:
  enum class State { kSoi, kPrefix, kCode, kLength, kSegment, kEntropy, kEntropyPrefix, kDone };

  void Step(ByteSpan& bytes) {
    switch (state_) {
      case State::kSoi: Advance(bytes, std::min<std::size_t>(bytes.size(), kFirstSegmentAt - position_));
        if (position_ == kFirstSegmentAt) state_ = State::kPrefix;
        break;
      case State::kPrefix:
        if (At(bytes, 0) != kMarkerPrefix) return Break(position_);
        Advance(bytes, 1);
        state_ = State::kCode;
        break;
      case State::kCode: OnMarker(bytes); break;
      case State::kLength: {
        const std::size_t before = bytes.size();
        const bool whole = length_field_.Take(bytes);
        position_ += before - bytes.size();
        if (whole) OnLength();
        break;
      }
      case State::kSegment: {
        const std::size_t before = bytes.size();
        const bool done = SkipBytes(skip_, bytes);
        position_ += before - bytes.size();
        if (done) EndSegment();
        break;
      }
      case State::kEntropy: ScanEntropy(bytes); break;
      case State::kEntropyPrefix: OnEntropyMarker(bytes); break;
      case State::kDone: break;
    }
  }

  void Advance(ByteSpan& bytes, std::size_t count) {
    bytes = bytes.subspan(count);
    position_ += count;
  }

  void OnMarker(ByteSpan& bytes) {
    const std::uint8_t code = At(bytes, 0);
    const std::uint64_t marker_at = position_ - 1;
    Advance(bytes, 1);
    if (code == kMarkerPrefix) return;   // fill before a marker
    if (code == kEoi) return End(seen_scan_ ? position_ : 0);
    if (!IsSegmentMarker(code)) return Break(marker_at);
    in_scan_header_ = code == kSos;
    if (code == kSof2) progressive_ = true;
    segment_at_ = marker_at;
    length_field_.Start(kSegmentLengthBytes);
    state_ = State::kLength;
  }

  void OnLength() {
    const std::uint16_t length = ReadU16BE(length_field_.Field(), 0).value_or(0);
    if (length < kSegmentLengthBytes) return Break(segment_at_);
    if (in_scan_header_) seen_scan_ = true;
    skip_ = length - kSegmentLengthBytes;
    if (skip_ == 0) return EndSegment();
    state_ = State::kSegment;
  }

  void EndSegment() {
    state_ = in_scan_header_ ? State::kEntropy : State::kPrefix;
    last_ff_ = position_;
    low_run_start_ = position_;
  }

  void ScanEntropy(ByteSpan& bytes) {
    const void* hit = std::memchr(bytes.data(), kMarkerPrefix, bytes.size());
    const std::size_t run = hit == nullptr ? bytes.size()
                                           : static_cast<std::size_t>(static_cast<const std::byte*>(hit) - bytes.data());
    const std::uint64_t limit = progressive_ ? kMaxProgressiveRunWithoutFf : kMaxRunWithoutFf;
    if (position_ + run - last_ff_ > limit) return Break(last_ff_);
    if (!progressive_ && HasLowRun(bytes.first(run))) return Break(low_run_start_);
    if (hit == nullptr) return Advance(bytes, bytes.size());
    Advance(bytes, run + 1);
    last_ff_ = position_;
    low_run_start_ = position_;
    state_ = State::kEntropyPrefix;
  }

  // Follows the run of bytes below 0x80 through `coded` (which starts at
  // position_); true once it is kMaxLowRun long.
  bool HasLowRun(ByteSpan coded) {
    const std::byte* data = coded.data();
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= coded.size(); i += sizeof(std::uint64_t)) {
      std::uint64_t word;
      std::memcpy(&word, data + i, sizeof word);
      if (const std::uint64_t high = word & kHighBits) {
        // Just past the last byte with its top bit set (the word was read
        // little-endian: the last byte is the highest).
        low_run_start_ = position_ + i + (63 - static_cast<unsigned>(__builtin_clzll(high))) / 8 + 1;
      } else if (position_ + i + sizeof word - low_run_start_ >= kMaxLowRun) {
        return true;
      }
    }
    for (; i < coded.size(); ++i) {
      if (std::to_integer<std::uint8_t>(data[i]) & 0x80) low_run_start_ = position_ + i + 1;
    }
    return position_ + coded.size() - low_run_start_ >= kMaxLowRun;
  }

  void OnEntropyMarker(ByteSpan& bytes) {
    const std::uint8_t code = At(bytes, 0);
    if (code == kStuffed || IsRestart(code)) {
      Advance(bytes, 1);
      state_ = State::kEntropy;
    } else if (code == kMarkerPrefix) {
      Advance(bytes, 1);   // fill
    } else if (code == kEoi || IsSegmentMarker(code)) {
      state_ = State::kCode;
    } else {
      Break(position_ - 1);
    }
  }

  void End(std::uint64_t length) {
    length_ = length;
    result_ = length == 0 ? FollowState::kBroken : FollowState::kEnded;
    state_ = State::kDone;
  }
  // A file that broke before its first scan holds no picture: a false start.
  void Break(std::uint64_t good) {
    length_ = seen_scan_ ? good : 0;
    result_ = FollowState::kBroken;
    state_ = State::kDone;
  }

  State state_ = State::kSoi;
  FollowState result_ = FollowState::kGoingOn;
  std::uint64_t position_ = 0;   // bytes of the file consumed
  std::uint64_t length_ = 0;
  std::uint64_t skip_ = 0;
  std::uint64_t segment_at_ = 0;
  std::uint64_t last_ff_ = 0;         // just past the last FF in coded data (or the scan's start)
  std::uint64_t low_run_start_ = 0;   // where the current run of bytes below 0x80 began
  bool in_scan_header_ = false;
  bool progressive_ = false;
  bool seen_scan_ = false;
  FieldGatherer<kSegmentLengthBytes> length_field_;
};

// The first segment must be one a JPEG starts with, its length plausible,
// and (where the head reaches) followed by the next marker.
bool FirstSegmentFits(ByteSpan head) {
  const auto code = ReadU8(head, 3);
  const auto length = ReadU16BE(head, 4);
  if (!code || !length || *length < kSegmentLengthBytes) return false;
  const bool starts_file = (*code >= kApp0 && *code <= kApp15) || *code == kDqt || *code == kDht ||
                           *code == kCom || *code == kDri || *code == kSof0 || *code == kSof1 || *code == kSof2;
  if (!starts_file) return false;
  if (*code == kApp0 && !HasAsciiAt(head, 6, "JFIF") && !HasAsciiAt(head, 6, "JFXX")) return false;
  const auto next = ReadU8(head, 4 + static_cast<std::size_t>(*length));
  return !next || *next == kMarkerPrefix;
}

class JpegFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kJpegKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kJpegBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    if (!FirstSegmentFits(head)) return nullptr;
    return std::make_unique<JpegParser>();
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 3, {0xFF, kSoi, 0xFF}}}};
};

}  // namespace

const CarvedFormat& JpegFormat() {
  static const class JpegFormat format;
  return format;
}

}  // namespace velmora::carving

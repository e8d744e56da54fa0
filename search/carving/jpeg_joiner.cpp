#include "search/carving/jpeg_joiner.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>

#include "search/carving/jpeg_decoder.h"

namespace velmora::carving {
namespace {

constexpr std::uint64_t kCacheBlock = 64 * kKiB;
constexpr std::size_t kCacheBlocks = 64;
// The longest file read: the JPEG format's own bound.
constexpr std::uint64_t kMaxJpegBytes = 128 * kMiB;
// MCU-boundary states kept behind the decoding, to resume from one before a
// chosen break: the last one before each cluster boundary, for this many
// boundaries back (and always for the carver's own end of the piece).
constexpr std::size_t kKeptStates = 65536;
// Breaks tried, at the boundaries just before where the data went bad.
constexpr std::size_t kBreaksTried = 4;

// The file's bytes read from the device through a small cache: its first
// piece from its start, and from `split` on the bytes at `second`.
class JoinedBytes final : public JpegBytes {
 public:
  JoinedBytes(RawDevice& device, std::uint64_t start) : device_(device), start_(start) {}

  void Split(std::uint64_t split, std::uint64_t second) {
    split_ = split;
    second_ = second;
  }
  void Whole() { split_ = kMaxJpegBytes; }

  int At(std::uint64_t position) override {
    if (position >= kMaxJpegBytes) return -1;
    return Byte(Offset(position));
  }
  ByteSpan Run(std::uint64_t position) override {
    if (position >= kMaxJpegBytes || Byte(Offset(position)) < 0) return {};
    const std::uint64_t at = Offset(position) - last_block_ * kCacheBlock;
    std::uint64_t length = last_->size() - at;
    if (position < split_) length = std::min(length, split_ - position);
    return ByteSpan(last_->data() + at, static_cast<std::size_t>(length));
  }
  std::uint64_t Offset(std::uint64_t position) const {
    return position < split_ ? start_ + position : second_ + (position - split_);
  }
  int Byte(std::uint64_t offset) {
    const std::uint64_t block = offset / kCacheBlock;
    if (block != last_block_ || last_ == nullptr) {
      if (offset >= size_) return -1;
      auto it = cache_.find(block);
      if (it == cache_.end()) it = Load(block);
      last_block_ = block;
      last_ = &it->second;
    }
    const std::uint64_t at = offset - block * kCacheBlock;
    return at < last_->size() ? std::to_integer<int>((*last_)[at]) : -1;
  }

 private:
  std::map<std::uint64_t, std::vector<std::byte>>::iterator Load(std::uint64_t block) {
    last_ = nullptr;
    if (cache_.size() >= kCacheBlocks) {
      cache_.erase(order_.front());
      order_.pop_front();
    }
    const std::uint64_t offset = block * kCacheBlock;
    std::vector<std::byte> bytes(static_cast<std::size_t>(std::min(kCacheBlock, size_ - offset)));
    if (device_.ReadAt(offset, bytes) != ERROR_SUCCESS) bytes.clear();
    order_.push_back(block);
    return cache_.emplace(block, std::move(bytes)).first;
  }

  RawDevice& device_;
  std::uint64_t start_;
  std::uint64_t split_ = kMaxJpegBytes;
  std::uint64_t second_ = 0;
  std::uint64_t size_ = device_.Size();
  std::map<std::uint64_t, std::vector<std::byte>> cache_;
  std::deque<std::uint64_t> order_;
  // The block read last, looked up once for the many bytes read from it.
  std::uint64_t last_block_ = 0;
  const std::vector<std::byte>* last_ = nullptr;
};

std::uint64_t AlignDown(std::uint64_t value, std::uint64_t unit) { return value / unit * unit; }

CarvedFile Piece(const CarvedFile& file, std::uint64_t length, CarvedEnd end) {
  CarvedFile out = file;
  out.length = length;
  out.end = end;
  out.pieces = {{file.start, length}};
  return out;
}

// Decodes from `state` on; true when the file ends with its last MCU and EOI.
bool DecodesToTheEnd(JpegDecoder& decoder, const JpegDecodeState& state) {
  decoder.Resume(state);
  for (;;) {
    const DecodeOutcome outcome = decoder.Step();
    if (outcome == DecodeOutcome::kEnded) return true;
    if (outcome == DecodeOutcome::kBad) return false;
  }
}

// A run of zeros decodes as valid coefficients for a long time: no second
// piece starts with one.
bool StartsWithZeros(JoinedBytes& bytes, std::uint64_t offset) {
  for (std::uint64_t i = 0; i < 64; ++i) {
    if (bytes.Byte(offset + i) != 0) return false;
  }
  return true;
}

}  // namespace

CarvedFile JoinJpeg(RawDevice& device, const CarvedFile& file, const JoinOptions& options) {
  if (file.kind.type != "JPEG" || (file.end != CarvedEnd::kFirstPiece && file.end != CarvedEnd::kCut)) {
    return file;
  }
  JoinedBytes bytes(device, file.start);
  const auto frame = ReadBaselineFrame(bytes);
  if (!frame) return file;
  JpegDecoder decoder(*frame, bytes);
  const std::uint64_t align = options.alignment;
  // By boundary: the last state whose bytes all lie before it.
  std::map<std::uint64_t, JpegDecodeState> kept;
  const auto pinned = [&](std::uint64_t boundary) {
    return boundary == file.length || boundary + align == file.length;
  };
  DecodeOutcome outcome = DecodeOutcome::kGoingOn;
  while (outcome == DecodeOutcome::kGoingOn) {
    const JpegDecodeState& state = decoder.State();
    kept[(state.position + align - 1) / align * align] = state;
    if (kept.size() > kKeptStates) {
      const auto oldest = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return !pinned(k.first); });
      kept.erase(oldest);
    }
    outcome = decoder.Step();
  }
  if (outcome == DecodeOutcome::kEnded) return Piece(file, decoder.EndOfFile(), CarvedEnd::kStructure);

  // The data went bad at `bad`: the break lies at a boundary before it. The
  // carver's own end for the piece comes first among the breaks tried.
  const std::uint64_t bad = decoder.State().position;
  std::vector<std::uint64_t> breaks;
  const auto consider = [&](std::uint64_t at) {
    if (at > frame->scanDataAt && at <= bad && std::find(breaks.begin(), breaks.end(), at) == breaks.end()) {
      breaks.push_back(at);
    }
  };
  if (file.length % align == 0) {
    consider(file.length);
    if (file.length > align) consider(file.length - align);
  }
  const std::uint64_t last = AlignDown(bad, align);
  for (std::uint64_t k = 0; k < kBreaksTried && k * align < last; ++k) consider(last - k * align);
  // The state to resume from for each break: the last one kept before it.
  std::vector<std::pair<std::uint64_t, JpegDecodeState>> resume;
  for (const std::uint64_t split : breaks) {
    auto at = kept.upper_bound(split);
    if (at != kept.begin()) resume.emplace_back(split, std::prev(at)->second);
  }
  // Short gaps are the common case: the nearest place for the second piece
  // is tried first, with each break.
  for (std::uint64_t gap = align; gap <= options.maxGap && !resume.empty(); gap += align) {
    for (const auto& [split, state] : resume) {
      const std::uint64_t second = file.start + split + gap;
      if (second >= device.Size()) continue;
      if (options.mayStartSecondPiece && !options.mayStartSecondPiece(second)) continue;
      if (StartsWithZeros(bytes, second)) continue;
      bytes.Split(split, second);
      if (DecodesToTheEnd(decoder, state)) {
        const std::uint64_t length = decoder.EndOfFile();
        CarvedFile joined = file;
        joined.length = length;
        joined.end = CarvedEnd::kJoined;
        joined.pieces = {{file.start, split}, {second, length - split}};
        return joined;
      }
    }
  }
  return Piece(file, breaks.empty() ? std::min(file.length, bad) : breaks.front(), CarvedEnd::kFirstPiece);
}

void JoinBrokenJpegs(RawDevice& device, std::vector<CarvedFile>& files, const JoinOptions& options) {
  for (CarvedFile& file : files) file = JoinJpeg(device, file, options);
}

}  // namespace velmora::carving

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
// chosen break.
constexpr std::size_t kKeptStates = 8192;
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
    return Byte(position < split_ ? start_ + position : second_ + (position - split_));
  }
  int Byte(std::uint64_t offset) {
    if (offset >= device_.Size()) return -1;
    const std::uint64_t block = offset / kCacheBlock;
    auto it = cache_.find(block);
    if (it == cache_.end()) it = Load(block);
    const auto& bytes = it->second;
    const std::uint64_t at = offset - block * kCacheBlock;
    return at < bytes.size() ? std::to_integer<int>(bytes[at]) : -1;
  }

 private:
  std::map<std::uint64_t, std::vector<std::byte>>::iterator Load(std::uint64_t block) {
    if (cache_.size() >= kCacheBlocks) {
      cache_.erase(order_.front());
      order_.pop_front();
    }
    const std::uint64_t offset = block * kCacheBlock;
    std::vector<std::byte> bytes(static_cast<std::size_t>(std::min(kCacheBlock, device_.Size() - offset)));
    if (device_.ReadAt(offset, bytes) != ERROR_SUCCESS) bytes.clear();
    order_.push_back(block);
    return cache_.emplace(block, std::move(bytes)).first;
  }

  RawDevice& device_;
  std::uint64_t start_;
  std::uint64_t split_ = kMaxJpegBytes;
  std::uint64_t second_ = 0;
  std::map<std::uint64_t, std::vector<std::byte>> cache_;
  std::deque<std::uint64_t> order_;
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
  std::deque<JpegDecodeState> kept;
  DecodeOutcome outcome = DecodeOutcome::kGoingOn;
  while (outcome == DecodeOutcome::kGoingOn) {
    if (kept.size() == kKeptStates) kept.pop_front();
    kept.push_back(decoder.State());
    outcome = decoder.Step();
  }
  if (outcome == DecodeOutcome::kEnded) return Piece(file, decoder.EndOfFile(), CarvedEnd::kStructure);

  // The data went bad at `bad`: the break lies at a boundary before it. The
  // carver's own end for the piece comes first among the breaks tried.
  const std::uint64_t align = options.alignment;
  const std::uint64_t bad = decoder.State().position;
  std::vector<std::uint64_t> breaks;
  if (file.length <= bad && file.length % align == 0) breaks.push_back(file.length);
  for (std::uint64_t b = AlignDown(bad, align); b > frame->scanDataAt && breaks.size() < kBreaksTried; b -= align) {
    if (std::find(breaks.begin(), breaks.end(), b) == breaks.end()) breaks.push_back(b);
  }
  for (const std::uint64_t split : breaks) {
    const auto before = std::find_if(kept.rbegin(), kept.rend(),
                                     [&](const JpegDecodeState& s) { return s.position <= split; });
    if (before == kept.rend()) continue;
    const std::uint64_t first_end = file.start + split;
    for (std::uint64_t second = first_end + align; second <= first_end + options.maxGap; second += align) {
      if (second >= device.Size()) break;
      if (options.mayStartSecondPiece && !options.mayStartSecondPiece(second)) continue;
      if (StartsWithZeros(bytes, second)) continue;
      bytes.Split(split, second);
      if (DecodesToTheEnd(decoder, *before)) {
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

// TIFF and the camera raws built on it (CR2, NEF, ARW, DNG). A TIFF has no
// end mark: it ends at the farthest byte that its IFDs, their values, the
// strips or tiles, the thumbnails, the SubIFDs and the EXIF and GPS IFDs
// reference. In one streaming pass this is a set of pending reads ahead of
// the current position (the IFDs and the arrays whose numbers are needed),
// served as the bytes stream by; each IFD read adds more. The file ends when
// nothing is pending and the farthest referenced byte has passed.
//
// References may point back: writers put the pixel data first and the IFD
// after it. The data itself needs no reading (only its offsets and sizes),
// and arrays just before an IFD are read from the last kLookBehind bytes,
// which the parser keeps. A reference further back cannot be read in one
// pass: it is left out, so such a file may come out short; so are arrays
// longer than kMaxArrayBytes and IFDs beyond the first kMaxIfds.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "search/carving/carved_format.h"
#include "search/carving/formats/tiff_layout.h"

namespace velmora::carving {
namespace {

using namespace tiff;

constexpr FileKind kTiffKind{"TIFF", "tif"};
constexpr FileKind kCr2Kind{"CR2", "cr2"};
constexpr FileKind kNefKind{"NEF", "nef"};
constexpr FileKind kArwKind{"ARW", "arw"};
constexpr FileKind kDngKind{"DNG", "dng"};
constexpr std::uint64_t kTiffBound = 2 * kGiB;
constexpr std::size_t kLookBehind = 256 * kKiB;
constexpr std::size_t kMaxArrayBytes = 1 * kMiB;
constexpr std::size_t kMaxIfds = 64;
constexpr std::size_t kMaxPending = 1024;
constexpr std::uint16_t kMaxIfdEntries = 1024;

enum class Purpose { kIfdCount, kIfdEntries, kValues };

struct Request {
  Purpose purpose = Purpose::kIfdCount;
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
  std::size_t ifd = 0;          // which IFD's pairs the values belong to
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::vector<std::byte> bytes; // gathered so far
};

// Offsets and sizes of one IFD's strips, tiles or thumbnail, paired up as
// both arrays arrive.
struct Pair {
  std::vector<std::uint64_t> offsets;
  std::vector<std::uint64_t> sizes;
  bool haveOffsets = false;
  bool haveSizes = false;
};

class TiffParser final : public FileParser {
 public:
  TiffParser(bool bigEndian, std::uint32_t firstIfd, FileKind kind) : big_endian_(bigEndian), kind_(kind) {
    far_end_ = kTiffHeaderBytes;
    AddIfd(firstIfd);
  }

  FollowState Follow(ByteSpan bytes) override {
    base_ = position_;
    span_ = bytes;
    ServePending();
    position_ += bytes.size();
    KeepTail(bytes);
    if (result_ == FollowState::kGoingOn && pending_.empty() && position_ >= far_end_) {
      result_ = first_ifd_read_ ? FollowState::kEnded : FollowState::kBroken;
    }
    return result_;
  }
  std::uint64_t Length() const override { return first_ifd_read_ ? far_end_ : 0; }
  bool Confirmed() const override { return first_ifd_read_; }
  // A JPEG inside is a camera raw's preview, which cameras often put at a
  // sector or cluster boundary.
  bool Embeds(FileKind inner) const override { return inner.type == "JPEG"; }
  FileKind Kind() const override {
    if (dng_) return kDngKind;
    return kind_;
  }

 private:
  std::uint64_t Read(ByteSpan bytes, std::size_t at, std::size_t width) const {
    switch (width) {
      case 1: return ReadU8(bytes, at).value_or(0);
      case 2: return big_endian_ ? ReadU16BE(bytes, at).value_or(0) : ReadU16(bytes, at).value_or(0);
      case 4: return big_endian_ ? ReadU32BE(bytes, at).value_or(0) : ReadU32(bytes, at).value_or(0);
      default: return 0;
    }
  }

  void Reach(std::uint64_t end) { far_end_ = std::max(far_end_, end); }

  void AddIfd(std::uint64_t offset) {
    if (offset < kTiffHeaderBytes || ifds_.size() >= kMaxIfds) return;
    if (std::find(ifds_.begin(), ifds_.end(), offset) != ifds_.end()) return;
    ifds_.push_back(offset);
    pairs_.emplace_back();
    Request request;
    request.purpose = Purpose::kIfdCount;
    request.offset = offset;
    request.length = kIfdCountBytes;
    request.ifd = ifds_.size() - 1;
    Add(std::move(request));
  }

  // A new read: served now from the bytes at hand or kept behind, or left
  // pending until its bytes come.
  void Add(Request request) {
    if (request.offset + request.length > kTiffBound) return;
    Reach(request.offset + request.length);
    const std::uint64_t behind = position_ - std::min<std::uint64_t>(position_, tail_.size());
    if (request.offset < base_) {
      if (request.offset < behind) return;   // gone: left out
      Gather(request, behind, tail_);
      if (request.bytes.size() == request.length) return Handle(request);
    }
    if (pending_.size() < kMaxPending) pending_.emplace(request.offset, std::move(request));
  }

  // Copies what `bytes` (which start at file offset `from`) hold of the
  // request's next bytes.
  static void Gather(Request& request, std::uint64_t from, ByteSpan bytes) {
    const std::uint64_t want = request.offset + request.bytes.size();
    if (want < from || want >= from + bytes.size()) return;
    const std::size_t at = static_cast<std::size_t>(want - from);
    const std::size_t take = std::min<std::size_t>(request.length - request.bytes.size(), bytes.size() - at);
    request.bytes.insert(request.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + take));
  }

  // Serves every pending read that the current span reaches; handling one
  // may add more, so this goes on until a pass serves nothing.
  void ServePending() {
    const std::uint64_t end = base_ + span_.size();
    bool served = true;
    while (served && result_ == FollowState::kGoingOn) {
      served = false;
      for (auto it = pending_.begin(); it != pending_.end() && it->first < end;) {
        Gather(it->second, base_, span_);
        if (it->second.bytes.size() < it->second.length) {
          ++it;
          continue;
        }
        Request done = std::move(it->second);
        pending_.erase(it);
        Handle(done);
        served = true;
        break;
      }
    }
  }

  // Keeps at least the last kLookBehind bytes (at most twice that, so that
  // trimming the front is rare).
  void KeepTail(ByteSpan bytes) {
    const ByteSpan keep = bytes.size() > kLookBehind ? bytes.last(kLookBehind) : bytes;
    if (tail_.size() + keep.size() > 2 * kLookBehind) {
      const std::size_t drop = tail_.size() - std::min(tail_.size(), kLookBehind - keep.size());
      tail_.erase(tail_.begin(), tail_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    tail_.insert(tail_.end(), keep.begin(), keep.end());
  }

  void Handle(const Request& request) {
    switch (request.purpose) {
      case Purpose::kIfdCount: OnIfdCount(request); break;
      case Purpose::kIfdEntries: OnIfdEntries(request); break;
      case Purpose::kValues: OnValues(request.ifd, request.tag, request.type, request.count, request.bytes); break;
    }
  }

  void OnIfdCount(const Request& request) {
    const auto count = static_cast<std::uint16_t>(Read(request.bytes, 0, kIfdCountBytes));
    if (count == 0 || count > kMaxIfdEntries) return BadIfd(request.ifd);
    Request entries;
    entries.purpose = Purpose::kIfdEntries;
    entries.offset = request.offset + kIfdCountBytes;
    entries.length = static_cast<std::uint32_t>(count * kEntryBytes + kNextIfdBytes);
    entries.ifd = request.ifd;
    Add(std::move(entries));
  }

  void OnIfdEntries(const Request& request) {
    const ByteSpan bytes = request.bytes;
    const std::size_t count = (bytes.size() - kNextIfdBytes) / kEntryBytes;
    for (std::size_t i = 0; i < count; ++i) {
      const ByteSpan entry = bytes.subspan(i * kEntryBytes, kEntryBytes);
      const auto type = static_cast<std::uint16_t>(Read(entry, kEntryTypeAt, 2));
      if (type == 0 || type >= std::size(kTypeBytes)) return BadIfd(request.ifd);
    }
    if (request.ifd == 0) first_ifd_read_ = true;
    for (std::size_t i = 0; i < count; ++i) OnEntry(request.ifd, bytes.subspan(i * kEntryBytes, kEntryBytes));
    AddIfd(Read(bytes, count * kEntryBytes, kNextIfdBytes));
  }

  // The first IFD must make sense, or the header was a false start; a later
  // one that does not is left out.
  void BadIfd(std::size_t ifd) {
    if (ifd == 0) result_ = FollowState::kBroken;
  }

  void OnEntry(std::size_t ifd, ByteSpan entry) {
    const auto tag = static_cast<std::uint16_t>(Read(entry, kEntryTagAt, 2));
    const auto type = static_cast<std::uint16_t>(Read(entry, kEntryTypeAt, 2));
    const std::uint64_t count = Read(entry, kEntryCountAt, 4);
    const std::uint64_t size = count * kTypeBytes[type];
    if (tag == kTagDngVersion) dng_ = true;
    if (size <= kInlineValueBytes) {
      const std::vector<std::byte> inline_value(entry.begin() + kEntryValueAt, entry.end());
      return OnValues(ifd, tag, type, static_cast<std::uint32_t>(count), inline_value);
    }
    const std::uint64_t offset = Read(entry, kEntryValueAt, 4);
    if (offset + size > kTiffBound) return;
    Reach(offset + size);
    if (!NeedsValues(tag) || size > kMaxArrayBytes) return;
    Request values;
    values.purpose = Purpose::kValues;
    values.offset = offset;
    values.length = static_cast<std::uint32_t>(size);
    values.ifd = ifd;
    values.tag = tag;
    values.type = type;
    values.count = static_cast<std::uint32_t>(count);
    Add(std::move(values));
  }

  static bool NeedsValues(std::uint16_t tag) {
    return tag == kTagStripOffsets || tag == kTagStripByteCounts || tag == kTagTileOffsets ||
           tag == kTagTileByteCounts || tag == kTagSubIfds || tag == kTagMake;
  }

  std::vector<std::uint64_t> Numbers(std::uint16_t type, std::uint32_t count, ByteSpan bytes) const {
    const std::size_t width = kTypeBytes[type];
    std::vector<std::uint64_t> numbers;
    if (type != kTypeShort && type != kTypeLong && type != kTypeIfd) return numbers;
    for (std::uint32_t i = 0; i < count && (i + 1) * width <= bytes.size(); ++i) {
      numbers.push_back(Read(bytes, i * width, width));
    }
    return numbers;
  }

  void OnValues(std::size_t ifd, std::uint16_t tag, std::uint16_t type, std::uint32_t count, ByteSpan bytes) {
    switch (tag) {
      case kTagMake: OnMake(bytes); break;
      case kTagStripOffsets: Offsets(pairs_[ifd].strips, Numbers(type, count, bytes)); break;
      case kTagStripByteCounts: Sizes(pairs_[ifd].strips, Numbers(type, count, bytes)); break;
      case kTagTileOffsets: Offsets(pairs_[ifd].tiles, Numbers(type, count, bytes)); break;
      case kTagTileByteCounts: Sizes(pairs_[ifd].tiles, Numbers(type, count, bytes)); break;
      case kTagJpegOffset: Offsets(pairs_[ifd].thumbnail, Numbers(type, count, bytes)); break;
      case kTagJpegLength: Sizes(pairs_[ifd].thumbnail, Numbers(type, count, bytes)); break;
      case kTagSubIfds:
      case kTagExifIfd:
      case kTagGpsIfd:
      case kTagInteropIfd:
        for (std::uint64_t offset : Numbers(type, count, bytes)) AddIfd(offset);
        break;
      default: break;
    }
  }

  void OnMake(ByteSpan text) {
    if (kind_.type == kCr2Kind.type) return;
    if (HasAsciiAt(text, 0, "NIKON")) kind_ = kNefKind;
    if (HasAsciiAt(text, 0, "SONY")) kind_ = kArwKind;
  }

  void Offsets(Pair& pair, std::vector<std::uint64_t> offsets) {
    pair.offsets = std::move(offsets);
    pair.haveOffsets = true;
    Settle(pair);
  }
  void Sizes(Pair& pair, std::vector<std::uint64_t> sizes) {
    pair.sizes = std::move(sizes);
    pair.haveSizes = true;
    Settle(pair);
  }
  // Both halves known: the data they describe reaches this far.
  void Settle(Pair& pair) {
    if (!pair.haveOffsets || !pair.haveSizes) return;
    for (std::size_t i = 0; i < std::min(pair.offsets.size(), pair.sizes.size()); ++i) {
      if (pair.offsets[i] + pair.sizes[i] <= kTiffBound) Reach(pair.offsets[i] + pair.sizes[i]);
    }
    pair = Pair{};
  }

  struct IfdPairs {
    Pair strips, tiles, thumbnail;
  };

  bool big_endian_;
  FileKind kind_;
  FollowState result_ = FollowState::kGoingOn;
  std::uint64_t position_ = 0;
  std::uint64_t base_ = 0;
  ByteSpan span_;
  std::uint64_t far_end_ = 0;
  bool first_ifd_read_ = false;
  bool dng_ = false;
  std::vector<std::uint64_t> ifds_;
  std::vector<IfdPairs> pairs_;
  std::multimap<std::uint64_t, Request> pending_;
  std::vector<std::byte> tail_;
};

class TiffFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kTiffKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kTiffBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    const bool big_endian = ReadU8(head, 0) == 'M';
    const auto first = big_endian ? ReadU32BE(head, kFirstIfdAt) : ReadU32(head, kFirstIfdAt);
    if (!first || *first < kTiffHeaderBytes || *first % 2 != 0 || *first >= kTiffBound) return nullptr;
    const FileKind kind = !big_endian && HasAsciiAt(head, kCanonMarkAt, "CR") ? kCr2Kind : kTiffKind;
    return std::make_unique<TiffParser>(big_endian, *first, kind);
  }

 private:
  static constexpr std::array<Signature, 2> signatures_{{{0, 4, {'I', 'I', 0x2A, 0x00}},
                                                          {0, 4, {'M', 'M', 0x00, 0x2A}}}};
};

}  // namespace

const CarvedFormat& TiffFormat() {
  static const class TiffFormat format;
  return format;
}

}  // namespace velmora::carving

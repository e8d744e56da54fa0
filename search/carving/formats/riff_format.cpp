// RIFF (WAV, AVI): the header's size gives the end; the chunks inside are
// walked by their sizes as they stream by, and an identifier that is not four
// printable characters means the file broke off. An odd RIFF size counts
// bytes exactly as written (no pad byte after the last chunk). Where the
// size is missing (0 or all ones, as a recorder that never finished leaves
// it), the chunks alone are followed and the file ends where they stop; a
// chunk that claims more than the file holds then runs to the bounded size.
// An AVI goes on through the RIFF-AVIX chunks that follow it (OpenDML files
// over 1 GB); a WAV over 4 GB (RF64) takes its size from its ds64 chunk.
#include <memory>

#include "search/carving/formats/record_parser.h"

namespace velmora::carving {
namespace {

constexpr FileKind kWavKind{"WAV", "wav"};
constexpr FileKind kAviKind{"AVI", "avi"};
// Long recordings and films; a RIFF chunk holds at most 4 GiB.
constexpr std::uint64_t kRiffBound = 16 * kGiB;

namespace riff {
constexpr std::size_t kHeaderBytes = 12;   // "RIFF", size, form type
constexpr std::size_t kSizeAt = 4;
constexpr std::size_t kFormAt = 8;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kChunkSizeAt = 4;
constexpr std::uint32_t kSizeMissing = 0xFFFFFFFF;
// RF64's ds64 chunk: the 64-bit RIFF size first.
constexpr std::size_t kDs64RiffSizeAt = 0;
constexpr std::size_t kDs64MinBytes = 8;
}  // namespace riff

bool IsIdentifier(ByteSpan bytes, std::size_t at) {
  for (std::size_t i = 0; i < 4; ++i) {
    const auto c = ReadU8(bytes, at + i);
    if (!c || *c < 0x20 || *c > 0x7E) return false;
  }
  return true;
}

class RiffParser final : public RecordParser {
 public:
  RiffParser(FileKind kind, bool rf64) : kind_(kind), rf64_(rf64) {
    stage_ = Stage::kHeader;
    Gather(riff::kHeaderBytes);
  }
  FileKind Kind() const override { return kind_; }

 private:
  enum class Stage { kHeader, kChunkHeader, kDs64, kContinuation };

  void OnField(ByteSpan field) override {
    switch (stage_) {
      case Stage::kHeader: return OnHeader(field, 0);
      case Stage::kChunkHeader: return OnChunkHeader(field);
      case Stage::kDs64: return OnDs64(field);
      case Stage::kContinuation: return OnContinuation(field);
    }
  }

  // The header of the first RIFF chunk, or of an AVIX one at `at`.
  void OnHeader(ByteSpan field, std::uint64_t at) {
    const std::uint32_t size = ReadU32(field, riff::kSizeAt).value_or(0);
    riff_end_ = std::nullopt;
    CloseAt(std::nullopt);
    if (size != 0 && size != riff::kSizeMissing && size >= riff::kChunkHeaderBytes) {
      riff_end_ = at + riff::kChunkHeaderBytes + size;
    }
    NextChunk();
  }

  void NextChunk() {
    stage_ = Stage::kChunkHeader;
    Gather(riff::kChunkHeaderBytes);
  }

  void OnChunkHeader(ByteSpan field) {
    const std::uint64_t chunk_at = Position() - riff::kChunkHeaderBytes;
    if (riff_end_ && *riff_end_ < Position()) return End(*riff_end_);
    if (!IsIdentifier(field, 0)) {
      // The chunks stopped: where the size was missing, they were the file.
      if (!riff_end_ && chunk_at > riff::kHeaderBytes) return End(chunk_at);
      return Break(chunk_at > riff::kHeaderBytes ? chunk_at : 0);
    }
    const std::uint32_t size = ReadU32(field, riff::kChunkSizeAt).value_or(0);
    if (rf64_ && chunk_at == riff::kHeaderBytes) {
      if (!HasAsciiAt(field, 0, "ds64") || size < riff::kDs64MinBytes) return Break(0);
      stage_ = Stage::kDs64;
      ds64_rest_ = size - riff::kDs64MinBytes + (size & 1U);
      return Gather(riff::kDs64MinBytes);
    }
    const std::uint64_t chunk_end = Position() + size + (size & 1U);
    if (riff_end_ && chunk_end >= *riff_end_) {
      Skip(*riff_end_ - Position());
      return AtRiffEnd();
    }
    Skip(chunk_end - Position());
    if (!riff_end_) CloseAt(chunk_end);
    NextChunk();
  }

  void OnDs64(ByteSpan field) {
    const std::uint64_t size = ReadU64(field, riff::kDs64RiffSizeAt).value_or(0);
    riff_end_ = size >= riff::kChunkHeaderBytes ? std::optional(riff::kChunkHeaderBytes + size) : std::nullopt;
    Skip(ds64_rest_);
    NextChunk();
  }

  // The walk reached the RIFF size's end: the file ends there, unless an
  // AVIX chunk follows an AVI.
  void AtRiffEnd() {
    if (kind_.type != kAviKind.type) return SkipThenEnd(0);
    riff_end_at_ = *riff_end_;
    CloseAt(riff_end_at_);
    stage_ = Stage::kContinuation;
    Gather(riff::kHeaderBytes);
  }

  void OnContinuation(ByteSpan field) {
    if (!HasAsciiAt(field, 0, "RIFF") || !HasAsciiAt(field, riff::kFormAt, "AVIX")) return End(riff_end_at_);
    CloseAt(std::nullopt);
    OnHeader(field, riff_end_at_);
  }

  FileKind kind_;
  bool rf64_ = false;
  Stage stage_ = Stage::kHeader;
  std::optional<std::uint64_t> riff_end_;
  std::uint64_t riff_end_at_ = 0;
  std::uint64_t ds64_rest_ = 0;
};

// A RIFF (or RF64) header of the form type `form`, whose size leaves room for
// a chunk, followed by a chunk identifier.
class RiffFormat final : public CarvedFormat {
 public:
  RiffFormat(FileKind kind, const char* form) : kind_(kind), form_(form) {}
  FileKind Kind() const override { return kind_; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kRiffBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    if (!HasAsciiAt(head, riff::kFormAt, form_) || !IsIdentifier(head, riff::kHeaderBytes)) return nullptr;
    const bool rf64 = HasAsciiAt(head, 0, "RF64");
    const auto size = ReadU32(head, riff::kSizeAt);
    if (!size || (!rf64 && *size != 0 && *size != riff::kSizeMissing && *size < riff::kChunkHeaderBytes + 4)) {
      return nullptr;
    }
    return std::make_unique<RiffParser>(kind_, rf64);
  }

 private:
  static constexpr std::array<Signature, 2> signatures_{{{0, 4, {'R', 'I', 'F', 'F'}}, {0, 4, {'R', 'F', '6', '4'}}}};
  FileKind kind_;
  const char* form_;
};

}  // namespace

const CarvedFormat& WavFormat() {
  static const RiffFormat format(kWavKind, "WAVE");
  return format;
}

const CarvedFormat& AviFormat() {
  static const RiffFormat format(kAviKind, "AVI ");
  return format;
}

}  // namespace velmora::carving

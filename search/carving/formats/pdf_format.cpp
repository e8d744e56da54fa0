// PDF: "%PDF-" starts it and "%%EOF" closes it, but a file updated in place
// holds one %%EOF per update, each followed by the next update's objects. So
// the file is not ended at an %%EOF: it ends there when what follows is not
// PDF (no object number, "xref" or comment after the line end), or when the
// next header of another file comes; until then the last %%EOF is kept as
// its end so far. Before its first %%EOF, only a JPEG (a picture stored as
// it is) may lie inside it; any other header ends it, cut.
#include <cstring>

#include "search/carving/carved_format.h"

namespace velmora::carving {
namespace {

constexpr FileKind kPdfKind{"PDF", "pdf"};
// A PDF whose %%EOF never comes is given this much.
constexpr std::uint64_t kPdfBound = 256 * kMiB;
constexpr char kEofMark[] = "%%EOF";
constexpr std::size_t kEofMarkBytes = sizeof(kEofMark) - 1;
// Blank bytes allowed between an %%EOF's line end and the next update.
constexpr std::size_t kMaxBlankAfterEof = 64;

bool IsBlank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool StartsUpdate(std::uint8_t c) { return (c >= '0' && c <= '9') || c == 'x' || c == '%'; }

class PdfParser final : public FileParser {
 public:
  FollowState Follow(ByteSpan bytes) override {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size() && result_ == FollowState::kGoingOn) {
      i = state_ == State::kBody ? ScanBody(data, bytes.size(), i) : AfterEof(data[i], i);
    }
    position_ += bytes.size();
    return result_;
  }
  std::uint64_t Length() const override { return end_so_far_; }
  std::optional<std::uint64_t> EndSoFar() const override {
    if (end_so_far_ == 0) return std::nullopt;
    return end_so_far_;
  }
  bool MayHold(FileKind next) const override { return end_so_far_ == 0 && next.type == "JPEG"; }
  FileKind Kind() const override { return kPdfKind; }

 private:
  enum class State { kBody, kLineEnd, kBlank };

  // Looks for %%EOF from `i`, carrying a partial match over the span's end.
  std::size_t ScanBody(const std::uint8_t* data, std::size_t size, std::size_t i) {
    while (matched_ > 0 && i < size) {
      if (data[i] != static_cast<std::uint8_t>(kEofMark[matched_])) {
        matched_ = data[i] == '%' ? 1 : 0;
      } else if (++matched_ == kEofMarkBytes) {
        return OnEof(i + 1);
      }
      ++i;
    }
    while (i < size) {
      const void* hit = std::memchr(data + i, '%', size - i);
      if (hit == nullptr) return size;
      i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
      std::size_t n = 0;
      while (n < kEofMarkBytes && i + n < size && data[i + n] == static_cast<std::uint8_t>(kEofMark[n])) ++n;
      if (n == kEofMarkBytes) return OnEof(i + n);
      if (i + n == size) {
        matched_ = n;
        return size;
      }
      ++i;
    }
    return size;
  }

  std::size_t OnEof(std::size_t after) {
    matched_ = 0;
    end_so_far_ = position_ + after;
    state_ = State::kLineEnd;
    blank_ = 0;
    return after;
  }

  // The line end after %%EOF belongs to the file; then either the next
  // update's objects follow, or the file is over.
  std::size_t AfterEof(std::uint8_t c, std::size_t i) {
    if (state_ == State::kLineEnd) {
      if (c == '\r' && !seen_cr_) {
        seen_cr_ = true;
        end_so_far_ = position_ + i + 1;
        return i + 1;
      }
      seen_cr_ = false;
      state_ = State::kBlank;
      if (c == '\n') {
        end_so_far_ = position_ + i + 1;
        return i + 1;
      }
    }
    if (IsBlank(c) && ++blank_ <= kMaxBlankAfterEof) return i + 1;
    if (StartsUpdate(c)) {
      state_ = State::kBody;
      matched_ = c == '%' ? 1 : 0;
      return i + 1;
    }
    result_ = FollowState::kEnded;
    return i + 1;
  }

  State state_ = State::kBody;
  FollowState result_ = FollowState::kGoingOn;
  std::uint64_t position_ = 0;
  std::uint64_t end_so_far_ = 0;
  std::size_t matched_ = 0;
  std::size_t blank_ = 0;
  bool seen_cr_ = false;
};

class PdfFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kPdfKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kPdfBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    const auto major = ReadU8(head, 5);
    const auto dot = ReadU8(head, 6);
    const auto minor = ReadU8(head, 7);
    if (!major || !dot || !minor || *major < '1' || *major > '2' || *dot != '.' || *minor < '0' || *minor > '9') {
      return nullptr;
    }
    return std::make_unique<PdfParser>();
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 5, {'%', 'P', 'D', 'F', '-'}}}};
};

}  // namespace

const CarvedFormat& PdfFormat() {
  static const class PdfFormat format;
  return format;
}

}  // namespace velmora::carving

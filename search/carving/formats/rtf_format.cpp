// RTF: groups in braces, to the brace that closes the first. Escaped braces
// and backslashes (\{ \} \\) are text, and the N bytes after a \binN control
// word are binary data, skipped whole. A NUL byte outside such data is no
// RTF: the file broke off there.
#include <memory>

#include "search/carving/formats/record_parser.h"

namespace velmora::carving {
namespace {

constexpr FileKind kRtfKind{"RTF", "rtf"};
// Documents with pictures stored as hex grow large, but not this large.
constexpr std::uint64_t kRtfBound = 512 * kMiB;
// A \bin length longer than this is no control word of a real file.
constexpr std::uint64_t kMaxBinaryLength = kRtfBound;
constexpr std::size_t kMaxWordLetters = 32;

// Bytes that stop the plain-text scan.
struct StopTable {
  std::array<bool, 256> stop{};
  constexpr StopTable() {
    stop['{'] = stop['}'] = stop['\\'] = stop[0] = true;
  }
};
constexpr StopTable kStops;

class RtfParser final : public RecordParser {
 public:
  FileKind Kind() const override { return kRtfKind; }

 private:
  enum class State { kText, kEscape, kWord, kParameter };

  void OnField(ByteSpan /*field*/) override {}

  void OnBytes(ByteSpan& bytes) override {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n && Going()) {
      const auto c = std::to_integer<std::uint8_t>(bytes[i]);
      if (state_ == State::kText) {
        if (!kStops.stop[c]) {
          ++i;
          continue;
        }
        ++i;
        if (c == '{') {
          ++depth_;
        } else if (c == '}') {
          if (--depth_ == 0) End(Position() + i);
        } else if (c == '\\') {
          state_ = State::kEscape;
        } else {
          Break(Position() + i - 1);
        }
        continue;
      }
      if (OnControl(c)) ++i;
      if (skip_binary_ > 0) {
        bytes = bytes.subspan(i);
        Skip(std::exchange(skip_binary_, 0));
        return;
      }
    }
    bytes = bytes.subspan(i);
  }

  // One byte of a control word or symbol; false when it is not taken (it
  // ends the word and is read again as text).
  bool OnControl(std::uint8_t c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = (c >= '0' && c <= '9') || (c == '-' && state_ == State::kWord);
    switch (state_) {
      case State::kEscape:
        if (c == 0) return Fail();
        state_ = letter ? State::kWord : State::kText;   // a control symbol is one byte
        word_letters_ = 0;
        is_bin_ = false;
        parameter_ = 0;
        if (letter) word_[word_letters_++] = static_cast<char>(c);
        return true;
      case State::kWord:
        if (letter && word_letters_ < kMaxWordLetters) {
          word_[word_letters_++] = static_cast<char>(c);
          return true;
        }
        is_bin_ = word_letters_ == 3 && word_[0] == 'b' && word_[1] == 'i' && word_[2] == 'n';
        if (digit) {
          state_ = State::kParameter;
          if (c != '-') parameter_ = c - '0';
          return true;
        }
        state_ = State::kText;
        return c == ' ';   // the space that ends a control word belongs to it
      case State::kParameter:
        if (c >= '0' && c <= '9' && parameter_ <= kMaxBinaryLength) {
          parameter_ = parameter_ * 10 + (c - '0');
          return true;
        }
        state_ = State::kText;
        if (is_bin_) skip_binary_ = parameter_;
        return c == ' ';
      case State::kText: break;
    }
    return false;
  }

  bool Fail() {
    Break(0);
    return true;
  }

  State state_ = State::kText;
  std::uint64_t depth_ = 0;
  std::array<char, kMaxWordLetters> word_{};
  std::size_t word_letters_ = 0;
  bool is_bin_ = false;
  std::uint64_t parameter_ = 0;
  std::uint64_t skip_binary_ = 0;
};

// "{\rtf1" and then a control word, a group or a space.
bool HeaderFits(ByteSpan head) {
  const auto next = ReadU8(head, 6);
  return !next || *next == '\\' || *next == '{' || *next == ' ' || *next == '\r' || *next == '\n';
}

class RtfFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kRtfKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kRtfBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    if (!HeaderFits(head)) return nullptr;
    return std::make_unique<RtfParser>();
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 6, {'{', '\\', 'r', 't', 'f', '1'}}}};
};

}  // namespace

const CarvedFormat& RtfFormat() {
  static const class RtfFormat format;
  return format;
}

}  // namespace velmora::carving

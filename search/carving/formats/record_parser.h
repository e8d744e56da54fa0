#pragma once
// The common frame of the parsers that follow a file as a chain of records:
// gather a header of known size, decide from it, skip the bytes it covers,
// gather the next. A format asks for a field with Gather() and for bytes to
// be passed over with Skip() (skipped first, then gathered), and is called
// back with each whole field; where it reads bytes itself (a deflate stream,
// a search for the next frame), it takes them in OnBytes().
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "search/carving/carved_format.h"
#include "search/carving/field_gatherer.h"

namespace velmora::carving {

class RecordParser : public FileParser {
 public:
  static constexpr std::size_t kFieldCapacity = 512;

  FollowState Follow(ByteSpan bytes) final {
    Run(bytes);
    return result_;
  }
  std::uint64_t Length() const override { return length_; }
  std::optional<std::uint64_t> EndSoFar() const override {
    if (end_so_far_ && *end_so_far_ <= position_) return end_so_far_;
    return std::nullopt;
  }

 protected:
  // A field asked for by Gather() is whole; Position() is just past it.
  virtual void OnField(ByteSpan field) = 0;
  // Bytes came with no field to gather and nothing to skip: takes what it
  // reads from the front of `bytes` (before it asks for anything next).
  virtual void OnBytes(ByteSpan& /*bytes*/) { Break(position_); }

  void Gather(std::size_t size) {
    field_.Start(std::min(size, kFieldCapacity));
    gathering_ = true;
  }
  // Where the next field starts: past the bytes still to be skipped.
  std::uint64_t NextAt() const { return Position() + skip_; }
  // Skips `count` more bytes (after any still to be skipped).
  void Skip(std::uint64_t count) { skip_ += count; }
  // Skips `count` more bytes, and the file ends after them.
  void SkipThenEnd(std::uint64_t count) {
    if (skip_ + count == 0) return End(position_);
    skip_ += count;
    end_after_skip_ = true;
  }
  // The bytes of the file taken so far; inside OnBytes(), those it has
  // taken from the front of its span included.
  std::uint64_t Position() const { return position_ + (taking_ ? taking_origin_ - taking_->size() : 0); }
  // Where the file ends if it stops once past there (a complete file that
  // could go on).
  void CloseAt(std::optional<std::uint64_t> end) { end_so_far_ = end; }

  void End(std::uint64_t length) {
    length_ = length;
    result_ = FollowState::kEnded;
  }
  // The bytes stopped making sense: the file's good part is `good` bytes
  // long (0: a false start).
  void Break(std::uint64_t good) {
    length_ = good;
    result_ = FollowState::kBroken;
  }
  bool Going() const { return result_ == FollowState::kGoingOn; }
  // Bytes that OnBytes() took but did not use (read ahead past a deflate
  // stream's end): they are followed again, before the rest.
  void Replay(ByteSpan bytes) {
    replay_size_ = std::min(bytes.size(), replay_.size());
    std::copy_n(bytes.begin(), replay_size_, replay_.begin());
  }

 private:
  void Run(ByteSpan bytes) {
    while (!bytes.empty() && result_ == FollowState::kGoingOn) {
      const std::size_t before = bytes.size();
      if (skip_ > 0) {
        SkipBytes(skip_, bytes);
        position_ += before - bytes.size();
        if (skip_ == 0 && end_after_skip_) End(position_);
      } else if (gathering_) {
        const bool whole = field_.Take(bytes);
        position_ += before - bytes.size();
        if (whole) {
          gathering_ = false;
          OnField(field_.Field());
        }
      } else {
        taking_ = &bytes;
        taking_origin_ = before;
        OnBytes(bytes);
        taking_ = nullptr;
        position_ += before - bytes.size();
        if (replay_size_ > 0) {
          const auto again = replay_;
          const std::size_t size = std::exchange(replay_size_, 0);
          position_ -= size;
          Run(ByteSpan(again.data(), size));
        }
      }
    }
  }

  FieldGatherer<kFieldCapacity> field_;
  bool gathering_ = false;
  std::uint64_t skip_ = 0;
  bool end_after_skip_ = false;
  std::uint64_t position_ = 0;
  std::uint64_t length_ = 0;
  std::optional<std::uint64_t> end_so_far_;
  ByteSpan* taking_ = nullptr;   // the span OnBytes() takes from, while it does
  std::size_t taking_origin_ = 0;
  std::array<std::byte, 8> replay_{};
  std::size_t replay_size_ = 0;
  FollowState result_ = FollowState::kGoingOn;
};

}  // namespace velmora::carving

#include "search/carving/carver.h"

#include <algorithm>
#include <cstring>

namespace velmora::carving {

namespace {
// Files followed inside the current one at once; a header found while this
// many run is not followed.
constexpr std::size_t kMaxInside = 8;
// Files that ended inside the current one, kept until it ends (a video holds
// a picture at a boundary now and then); past this many the oldest are given
// back at once.
constexpr std::size_t kMaxHeld = 4096;
}  // namespace

struct Carver::OpenFile {
  const CarvedFormat* format = nullptr;
  std::unique_ptr<FileParser> parser;
  std::uint64_t start = 0;
  std::uint64_t fed = 0;
};

Carver::Carver(std::uint32_t alignment, std::span<const CarvedFormat* const> formats)
    : alignment_(std::max<std::uint64_t>(alignment, kHeaderBytes)), table_(formats) {}

Carver::~Carver() = default;

std::uint64_t Carver::AlignUp(std::uint64_t offset) const {
  const std::uint64_t rest = offset % alignment_;
  return rest == 0 ? offset : offset + (alignment_ - rest);
}

void Carver::Feed(std::uint64_t offset, ByteSpan bytes) {
  if (bytes.empty()) return;
  if (started_ && offset != next_) EndRun();
  started_ = true;
  next_ = offset + bytes.size();
  if (carry_.active) {
    const std::size_t before = carry_.size;
    const std::size_t take = std::min(kHeaderBytes - before, bytes.size());
    std::memcpy(carry_.bytes.data() + before, bytes.data(), take);
    carry_.size += take;
    if (carry_.size < kHeaderBytes) return;
    SettleCarry(before);
  }
  Scan(offset, bytes);
}

void Carver::Finish() {
  EndRun();
  started_ = false;
}

std::vector<CarvedFile> Carver::TakeFound() {
  std::vector<CarvedFile> found;
  found.swap(found_);
  std::stable_sort(found.begin(), found.end(),
                   [](const CarvedFile& a, const CarvedFile& b) { return a.start < b.start; });
  return found;
}

void Carver::Scan(std::uint64_t base, ByteSpan data) {
  const std::byte* bytes = data.data();
  const std::uint64_t end = base + data.size();
  std::size_t done = 0;
  for (std::uint64_t position = AlignUp(base); position < end; position += alignment_) {
    const std::size_t at = static_cast<std::size_t>(position - base);
    if (data.size() - at < kHeaderBytes) {
      FeedOpen(data.subspan(done, at - done));
      StartCarry(position, data.subspan(at));
      return;
    }
    if (!table_.MayMatch(bytes + at)) continue;
    FeedOpen(data.subspan(done, at - done));
    done = at;
    TryHeader(position, data.subspan(at, kHeaderBytes), bytes + at);
  }
  FeedOpen(data.subspan(done));
}

void Carver::StartCarry(std::uint64_t position, ByteSpan bytes) {
  carry_.active = true;
  carry_.position = position;
  carry_.size = bytes.size();
  carry_.bytes.fill(std::byte{0});
  std::memcpy(carry_.bytes.data(), bytes.data(), bytes.size());
}

// Decides the carried header, then feeds the open files the carried bytes
// that came before the current chunk (`fedLater` of them).
void Carver::SettleCarry(std::size_t fedLater) {
  carry_.active = false;
  const Carry carried = carry_;
  const ByteSpan head(carried.bytes.data(), carried.size);
  if (table_.MayMatch(carried.bytes.data())) TryHeader(carried.position, head, carried.bytes.data());
  FeedOpen(head.first(fedLater));
}

void Carver::EndRun() {
  if (carry_.active) SettleCarry(carry_.size);
  while (current_) StopCurrent(current_->fed, CarvedEnd::kCut);
}

// `padded` holds `head` followed by at least kSignatureReach readable bytes.
void Carver::TryHeader(std::uint64_t position, ByteSpan head, const std::byte* padded) {
  std::array<const CarvedFormat*, 8> matches{};
  const std::size_t count = table_.Matches(padded, matches);
  for (std::size_t i = 0; i < count; ++i) {
    if (auto parser = matches[i]->Open(head)) {
      OnHeader(position, *matches[i], std::move(parser));
      return;
    }
  }
}

void Carver::OnHeader(std::uint64_t position, const CarvedFormat& format, std::unique_ptr<FileParser> parser) {
  if (current_ && current_->parser->IsOwnRecordAt(position - current_->start)) return;
  auto file = std::make_unique<OpenFile>();
  file->format = &format;
  file->parser = std::move(parser);
  file->start = position;
  while (current_ && !current_->parser->MayHold(format.Kind())) {
    StopCurrent(position - current_->start, CarvedEnd::kCut);
  }
  if (!current_) {
    current_ = std::move(file);
  } else if (inside_.size() < kMaxInside) {
    inside_.push_back(std::move(file));
  }
}

void Carver::FeedOpen(ByteSpan bytes) {
  if (bytes.empty() || !current_) return;
  for (std::size_t i = 0; i < inside_.size();) {
    OpenFile& file = *inside_[i];
    const Step step = Advance(file, bytes);
    if (step == Step::kGoingOn) {
      ++i;
      continue;
    }
    if (held_.size() == kMaxHeld && step != Step::kBroken) {
      found_.push_back(std::move(held_.front()));
      held_.erase(held_.begin());
    }
    if (step == Step::kEnded) {
      held_.push_back({file.parser->Kind(), file.start, file.parser->Length(), CarvedEnd::kStructure,
                       {{file.start, file.parser->Length()}}});
    } else if (step == Step::kAtBound && file.parser->Confirmed()) {
      const auto closed = file.parser->EndSoFar();
      const std::uint64_t length = closed.value_or(file.fed);
      held_.push_back({file.parser->Kind(), file.start, length,
                       closed ? CarvedEnd::kStructure : CarvedEnd::kBoundedSize, {{file.start, length}}});
    }
    inside_.erase(inside_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  switch (Advance(*current_, bytes)) {
    case Step::kGoingOn: break;
    case Step::kEnded: CloseCurrent(current_->parser->Length(), CarvedEnd::kStructure); break;
    case Step::kBroken: CloseCurrent(current_->parser->Length(), CarvedEnd::kFirstPiece); break;
    case Step::kAtBound: StopCurrent(current_->fed, CarvedEnd::kBoundedSize); break;
  }
}

Carver::Step Carver::Advance(OpenFile& file, ByteSpan bytes) {
  const std::uint64_t bound = file.format->SizeBound();
  const std::uint64_t room = bound - std::min(bound, file.fed);
  const ByteSpan part = bytes.size() > room ? bytes.first(static_cast<std::size_t>(room)) : bytes;
  if (part.empty()) return Step::kAtBound;
  const FollowState state = file.parser->Follow(part);
  file.fed += part.size();
  if (state == FollowState::kEnded) return Step::kEnded;
  if (state == FollowState::kBroken) return Step::kBroken;
  return file.fed >= bound ? Step::kAtBound : Step::kGoingOn;
}

// The current file stops before its structure ended it: at a header, a gap,
// the area's end or its size bound. Where its structure already closes it,
// it ends there.
void Carver::StopCurrent(std::uint64_t length, CarvedEnd reason) {
  if (const auto closed = current_->parser->EndSoFar()) {
    CloseCurrent(*closed, CarvedEnd::kStructure);
  } else if (!current_->parser->Confirmed()) {
    CloseCurrent(0, reason);
  } else {
    CloseCurrent(length, reason);
  }
}

// Gives the current file back and puts the first file found inside it in its
// place. A file closed by its structure keeps its length, and the files that
// start inside it are files of their own unless it embeds their kind; any
// other file ends where the first of them starts.
void Carver::CloseCurrent(std::uint64_t length, CarvedEnd end) {
  std::unique_ptr<OpenFile> closed = std::move(current_);
  const std::uint64_t closedEnd = closed->start + length;
  if (end == CarvedEnd::kStructure) {
    const FileParser& parser = *closed->parser;
    std::erase_if(held_, [&](const CarvedFile& f) { return f.start < closedEnd && parser.Embeds(f.kind); });
    std::erase_if(inside_, [&](const std::unique_ptr<OpenFile>& f) {
      return f->start < closedEnd && parser.Embeds(f->parser->Kind());
    });
  } else {
    // The rest of a broken file lies elsewhere from a cluster boundary on:
    // its first piece runs to the boundary after its last good byte.
    if (end == CarvedEnd::kFirstPiece && length > 0) length = std::min(AlignUp(length), closed->fed);
    for (const CarvedFile& f : held_) length = std::min(length, f.start - closed->start);
    for (const auto& f : inside_) length = std::min(length, f->start - closed->start);
  }
  Emit(*closed, length, end);
  for (CarvedFile& f : held_) found_.push_back(std::move(f));
  held_.clear();
  if (!inside_.empty()) {
    current_ = std::move(inside_.front());
    inside_.erase(inside_.begin());
  }
}

void Carver::Emit(const OpenFile& file, std::uint64_t length, CarvedEnd end) {
  if (length == 0) return;
  found_.push_back({file.parser->Kind(), file.start, length, end, {{file.start, length}}});
}

}  // namespace velmora::carving

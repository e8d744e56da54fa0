#pragma once
// The content search's engine: finds files by their contents in an area read
// once, in order. The caller feeds chunks at increasing offsets; a chunk that
// does not start where the last one ended leaves a gap (clusters the volume
// uses), and no file is carved across a gap. Files start only at multiples of
// the alignment (the cluster size, or 512 where there is no file system).
//
// At each aligned position one table lookup tells whether any format's
// signature may start there; only then are the signatures compared and the
// matching formats' header checks run. A file that passes is followed by its
// format's parser as the bytes stream by, until its structure ends it, it
// breaks off, its format's size bound is reached, or a gap or the area's end
// cuts it. Headers found at aligned positions inside a file whose structure
// is not over are followed beside it (a few at most) and dropped if the file
// closes over them; if the file breaks off instead, they are files of their
// own and the broken file ends where the first of them starts.
//
// Memory is bounded: the open files' parsers, a few bytes carried over from
// one chunk to the next for a header that straddles them, and the list of
// found files until the caller takes it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/byte_reader.h"
#include "search/carving/carved_file.h"
#include "search/carving/carved_format.h"
#include "search/carving/format_registry.h"
#include "search/carving/signature_table.h"

namespace velmora::carving {

class Carver {
 public:
  // `alignment` is at least kHeaderBytes (smaller values are raised to it).
  explicit Carver(std::uint32_t alignment, std::span<const CarvedFormat* const> formats = KnownFormats());
  ~Carver();
  Carver(const Carver&) = delete;
  Carver& operator=(const Carver&) = delete;

  // The area's bytes at `offset`. Offsets only grow: a chunk that starts
  // past the end of the previous one leaves a gap, which cuts open files.
  void Feed(std::uint64_t offset, ByteSpan bytes);

  // The area is over: files still open are cut at its end (or closed where
  // their structure already allows).
  void Finish();

  // The files found since the last call, by their start.
  std::vector<CarvedFile> TakeFound();

 private:
  struct OpenFile;
  enum class Step { kGoingOn, kEnded, kBroken, kAtBound };
  // Bytes of a header that straddles the end of a chunk, decided when the
  // next chunk (or the run's end) comes.
  struct Carry {
    bool active = false;
    std::uint64_t position = 0;
    std::size_t size = 0;
    std::array<std::byte, kHeaderBytes + kSignatureReach> bytes{};
  };

  void Scan(std::uint64_t base, ByteSpan data);
  void StartCarry(std::uint64_t position, ByteSpan bytes);
  void SettleCarry(std::size_t fedLater);
  void EndRun();
  void TryHeader(std::uint64_t position, ByteSpan head, const std::byte* padded);
  void OnHeader(std::uint64_t position, const CarvedFormat& format, std::unique_ptr<FileParser> parser);
  void FeedOpen(ByteSpan bytes);
  Step Advance(OpenFile& file, ByteSpan bytes);
  void StopCurrent(std::uint64_t length, CarvedEnd reason);
  void CloseCurrent(std::uint64_t length, CarvedEnd end);
  void Emit(const OpenFile& file, std::uint64_t length, CarvedEnd end);
  std::uint64_t AlignUp(std::uint64_t offset) const;

  std::uint64_t alignment_;
  SignatureTable table_;
  bool started_ = false;
  std::uint64_t next_ = 0;
  Carry carry_;
  std::unique_ptr<OpenFile> current_;
  // Files whose headers lie inside the current one: still followed, and
  // those already ended by their structure.
  std::vector<std::unique_ptr<OpenFile>> inside_;
  std::vector<CarvedFile> held_;
  std::vector<CarvedFile> found_;
};

}  // namespace velmora::carving

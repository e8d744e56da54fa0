#pragma once
// What a file format gives the carver: the signature that starts its files,
// a check of the header found there, and a parser that follows one file's
// structure as its bytes stream by. Adding a format is one file under
// formats/ that defines `const CarvedFormat& <Name>Format()` and one line in
// format_list.def.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/byte_reader.h"
#include "search/carving/carved_file.h"

namespace velmora::carving {

// Bytes the carver hands to a header check: the header check decides from at
// most these many bytes from the file's start (fewer at the end of a run).
inline constexpr std::size_t kHeaderBytes = 64;

// Fixed bytes that every file of a format has at `offset` from its start.
// The carver looks a header up by these bytes, so a format's check runs only
// where they match.
struct Signature {
  std::uint8_t offset = 0;   // at most 8
  std::uint8_t length = 0;   // 1 to 8
  std::array<std::uint8_t, 8> bytes{};
};

// How a file stands after the bytes given to its parser so far.
enum class FollowState {
  kGoingOn,   // not over yet
  kEnded,     // its structure ended it: Length() is its length
  kBroken,    // the bytes stopped making sense: Length() is the good part
              // (0: a false start, nothing to give back)
};

// Follows one file, fed its bytes in order from its first byte. Memory stays
// bounded whatever the file's size.
class FileParser {
 public:
  virtual ~FileParser() = default;

  // The next bytes of the file, right after those given before. Once the
  // state is kEnded or kBroken, no more bytes are given.
  virtual FollowState Follow(ByteSpan bytes) = 0;

  // After kEnded: the file's length (at most the bytes given). After
  // kBroken: the length of its good part.
  virtual std::uint64_t Length() const = 0;

  // While going on: a length at which the structure seen so far already
  // closes the file (a PDF's last %%EOF), kept if the file stops here.
  virtual std::optional<std::uint64_t> EndSoFar() const { return std::nullopt; }

  // While going on: false until the structure has confirmed the header (a
  // TIFF before its first IFD, a JPEG before its first scan). A file stopped
  // before then is dropped as a false start rather than given back cut.
  virtual bool Confirmed() const { return true; }

  // While going on: whether a file of `next` kind whose header was found at
  // an aligned position may lie inside this one (a JPEG stored in a ZIP, an
  // EXIF thumbnail). True: it is followed as a possible file inside this one.
  // False: this file ends before that header (a PDF past its last %%EOF).
  virtual bool MayHold(FileKind /*next*/) const { return true; }

  // Once closed by its structure: whether a whole file of `inner` kind that
  // lay inside it is part of it rather than a file of its own (an EXIF
  // thumbnail in a JPEG). Otherwise both are given back: a length that a
  // file's structure gives runs over the next files when the file was in
  // pieces, and those files are whole.
  virtual bool Embeds(FileKind /*inner*/) const { return false; }

  // While going on, with the bytes followed up to `offset` from this file's
  // start: whether this file's own structure puts its next record there (a
  // ZIP's next local header, a gzip file's next member). A header found at
  // such a place is part of this file, not another file inside it.
  virtual bool IsOwnRecordAt(std::uint64_t /*offset*/) const { return false; }

  // The kind, once the bytes have told it (a TIFF that is a camera raw);
  // the format's kind until then.
  virtual FileKind Kind() const = 0;
};

class CarvedFormat {
 public:
  virtual ~CarvedFormat() = default;

  virtual FileKind Kind() const = 0;
  virtual std::span<const Signature> Signatures() const = 0;

  // The size a file gets when the structure gives no end; a file whose
  // structure runs longer is cut there too.
  virtual std::uint64_t SizeBound() const = 0;

  // Checks the header at a position where a signature matched: `head` holds
  // up to kHeaderBytes from there. A parser for the file, or null for a false
  // start. The parser is then fed the file's bytes from its first.
  virtual std::unique_ptr<FileParser> Open(ByteSpan head) const = 0;
};

inline constexpr std::uint64_t kKiB = 1024;
inline constexpr std::uint64_t kMiB = 1024 * kKiB;
inline constexpr std::uint64_t kGiB = 1024 * kMiB;

}  // namespace velmora::carving

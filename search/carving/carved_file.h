#pragma once
// A file found by its contents: what it is, where its bytes lie, and how its
// end was found.
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::carving {

// What a found file is: a short type name ("JPEG") and the extension its
// copy gets ("jpg").
struct FileKind {
  std::string_view type;
  std::string_view extension;
};

// A run of the file's bytes in the searched area, from its start.
struct Extent {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  bool operator==(const Extent&) const = default;
};

// How the end of a found file was decided.
enum class CarvedEnd {
  kStructure,     // the format's own structure says where it ends
  kBoundedSize,   // the format gives no end here: the file got its format's bounded size
  kCut,           // a gap in the area, the area's end or another file's header came first
  kJoined,        // (JPEG) two pieces, joined across a run of other data
  kFirstPiece,    // the structure broke off (the rest lies elsewhere): the first
                  // piece only, partial; a JPEG that could not be joined
};

// A short name for how the end was found ("structure", "bounded", "cut",
// "joined", "first-piece"), for listings and logs.
const char* CarvedEndName(CarvedEnd end);

struct CarvedFile {
  FileKind kind;
  std::uint64_t start = 0;    // offset of the first byte in the searched area
  std::uint64_t length = 0;   // the whole file's length, all pieces together
  CarvedEnd end = CarvedEnd::kStructure;
  std::vector<Extent> pieces; // one or two
};

}  // namespace velmora::carving

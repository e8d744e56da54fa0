/*
 * Gives each CarvedEnd a short name for listings and logs, and "?" for any value outside the enum.
 */
#include "search/carving/carved_file.h"

namespace velmora::carving {

const char* CarvedEndName(CarvedEnd end) {
  switch (end) {
    case CarvedEnd::kStructure: return "structure";
    case CarvedEnd::kBoundedSize: return "bounded";
    case CarvedEnd::kCut: return "cut";
    case CarvedEnd::kJoined: return "joined";
    case CarvedEnd::kFirstPiece: return "first-piece";
  }
  return "?";
}

}  // namespace velmora::carving

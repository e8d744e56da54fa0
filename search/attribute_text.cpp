#include "search/attribute_text.h"

namespace velmora {

namespace {

struct FlagLabel {
  std::uint32_t flag;
  const char* label;
};

constexpr FlagLabel kLabels[] = {
    {0x1, "R-"},    {0x2, "H-"},     {0x4, "S-"},    {0x20, "A-"},   {0x80, "N-"},        {0x100, "T-"},
    {0x200, "Sp-"}, {0x400, "ReSp-"}, {0x1000, "O-"}, {0x2000, "I-"}, {0x20000000, "In-"},
};

// Folder (as the Windows attribute and as $FILE_NAME marks it), compressed, encrypted.
constexpr std::uint32_t kDroppingFlags = 0x10 | 0x800 | 0x4000 | 0x10000000;

}  // namespace

AttributeVerdict DescribeAttributes(std::uint32_t attributes) {
  AttributeVerdict verdict;
  for (const FlagLabel& label : kLabels) {
    if (attributes & label.flag) verdict.text += label.label;
  }
  verdict.dropped = (attributes & kDroppingFlags) != 0;
  return verdict;
}

}  // namespace velmora

#include "devices/name_order.h"

#include <cstddef>

namespace velmora {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at `start`, without its leading zeros.
std::string_view DigitRun(std::string_view text, std::size_t start, std::size_t& end) {
  end = start;
  while (end < text.size() && IsDigit(text[end])) ++end;
  std::size_t first = start;
  while (first + 1 < end && text[first] == '0') ++first;
  return text.substr(first, end - first);
}

// -1, 0 or 1 as the number `a` is below, equal to or above `b`.
int CompareNumbers(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

bool NameOrderLess(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t endA = 0;
      std::size_t endB = 0;
      const int order = CompareNumbers(DigitRun(a, i, endA), DigitRun(b, j, endB));
      if (order != 0) return order < 0;
      i = endA;
      j = endB;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  // Equal but for leading zeros: fall back to plain order so the order is strict.
  return a < b;
}

}  // namespace velmora

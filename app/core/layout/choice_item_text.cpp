#include "app/core/layout/choice_item_text.h"

#include <vector>

namespace velmora {

namespace {

constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kDetailsStart = " (";

// Where each character of a UTF-8 text begins, and its end.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

// The first `count` characters of `text`.
std::string Head(std::string_view text, const std::vector<std::size_t>& starts, std::size_t count) {
  return std::string(text.substr(0, starts[count]));
}

// The last `count` characters of `text`.
std::string Tail(std::string_view text, const std::vector<std::size_t>& starts, std::size_t count) {
  return std::string(text.substr(starts[starts.size() - 1 - count]));
}

// The title cut in its middle before `after`, as long as fits; nothing when
// not even one character of it does.
std::string FitTitle(std::string_view title, std::string_view after, int room, const TextWidth& width) {
  const std::vector<std::size_t> starts = CharacterStarts(title);
  const std::size_t characters = starts.size() - 1;
  for (std::size_t keep = characters; keep-- > 1;) {
    const std::size_t back = keep / 2;
    std::string text = Head(title, starts, keep - back) + std::string(kEllipsis) + Tail(title, starts, back);
    text += after;
    if (width(text) <= room) return text;
  }
  return {};
}

// `before`, then `text` cut at its end with `closing` after it, as long as
// fits; at the least `before`, the ellipsis and `closing`.
std::string FitEnd(std::string_view before, std::string_view text, std::string_view closing, int room,
                   const TextWidth& width) {
  const std::vector<std::size_t> starts = CharacterStarts(text);
  for (std::size_t keep = starts.size() - 1; keep-- > 1;) {
    std::string fitted = std::string(before) + Head(text, starts, keep) + std::string(kEllipsis) + std::string(closing);
    if (width(fitted) <= room) return fitted;
  }
  return std::string(before) + std::string(kEllipsis) + std::string(closing);
}

}  // namespace

std::string FitChoiceItem(std::string_view item, int room, const TextWidth& width) {
  if (width(item) <= room) return std::string(item);
  const std::size_t split = item.find(kDetailsStart);
  if (split == std::string_view::npos || item.back() != ')') return FitEnd({}, item, {}, room, width);
  const std::string_view title = item.substr(0, split);
  const std::string_view details = item.substr(split);
  if (std::string text = FitTitle(title, details, room, width); !text.empty()) return text;
  const std::string_view inside = details.substr(kDetailsStart.size(), details.size() - kDetailsStart.size() - 1);
  return FitEnd(std::string(kEllipsis) + std::string(kDetailsStart), inside, ")", room, width);
}

}  // namespace velmora

/*
 * Draws one overwriting status line on standard error with a carriage return and the
 * erase-to-end-of-line escape. Redraws are throttled to one per 100 ms unless forced, and the line
 * is enabled only when standard error is a terminal. Clear erases only after something was drawn,
 * and the destructor calls it so no progress text is left behind.
 */
#include "cli/progress_line.h"

#include "platform/console.h"

namespace velmora::cli {

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// Counted in bytes, not characters: the text is cut at 78 bytes and then trimmed back so it does
// not end inside a UTF-8 sequence.
constexpr std::size_t kMaxWidth = 78;
}  // namespace

ProgressLine::ProgressLine() : enabled_(ErrorStreamIsTerminal()) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Show(const std::string& text, bool force) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // `last_` starts at the clock's zero, so the first call draws; `force` skips the throttle.
  if (!force && now - last_ < kRedrawInterval) return;
  last_ = now;
  // Names come from the disk: no control character may reach the terminal.
  std::string line = text.size() > kMaxWidth ? text.substr(0, kMaxWidth) : text;
  while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) line.pop_back();
  // Trailing continuation bytes go first, then a lead byte left at the end; for example, a cut
  // that keeps only C3 of the pair C3 A9 drops the C3.
  if (!line.empty() && static_cast<unsigned char>(line.back()) >= 0xC0) line.pop_back();
  for (char& c : line) {
    // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!enabled_ || !shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace velmora::cli

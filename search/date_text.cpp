#include "search/date_text.h"


#include "platform/file_time.h"

namespace velmora {

std::string DateText(std::uint64_t utcFileTime) {
  std::uint64_t local = 0;
  ToLocalFileTime(utcFileTime, local);
  CalendarTime calendar;
  if (!FileTimeToCalendar(local, calendar)) calendar = CalendarTime{};
  // "YYYY-MM-DD  hh:mm", written digit by digit: this runs for every row shown.
  std::string text = "0000-00-00  00:00";
  const auto put = [&text](std::size_t end, int value, int digits) {
    for (int i = 0; i < digits; ++i, value /= 10) text[end - static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  };
  put(3, calendar.year, 4);
  put(6, calendar.month, 2);
  put(9, calendar.day, 2);
  put(13, calendar.hour, 2);
  put(16, calendar.minute, 2);
  // FILETIMEs reach the year 30828: those past 9999 keep all their digits.
  if (calendar.year > 9999) return std::to_string(calendar.year / 10000) + text;
  return text;
}

}  // namespace velmora

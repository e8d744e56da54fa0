#include "search/date_text.h"

#include <cstdio>

#include "platform/file_time.h"

namespace velmora {

std::string DateText(std::uint64_t utcFileTime) {
  std::uint64_t local = 0;
  ToLocalFileTime(utcFileTime, local);
  CalendarTime calendar;
  if (!FileTimeToCalendar(local, calendar)) calendar = CalendarTime{};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d  %02d:%02d", calendar.year, calendar.month, calendar.day,
                calendar.hour, calendar.minute);
  return text;
}

}  // namespace velmora

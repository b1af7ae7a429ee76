#include "clock_render/line_format.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "shared/decimal.h"
#include "shared/iso_week.h"
#include "shared/settings_key.h"
#include "shared/stored_values.h"

namespace kvarnel {

namespace {

constexpr unsigned WEEK_DAYS = 7;
constexpr unsigned MONTHS = 12;

// Thursday is "Thr" here on purpose: the runtime's own "%a" gives "Thu".
const char16_t* const WEEK_DAYS_SHORT[WEEK_DAYS] = {u"Sun", u"Mon", u"Tue", u"Wed",
                                                    u"Thr", u"Fri", u"Sat"};
const char16_t* const WEEK_DAYS_LONG[WEEK_DAYS] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                   u"Thursday", u"Friday", u"Saturday"};
const char16_t* const MONTHS_SHORT[MONTHS] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                              u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const char16_t* const MONTHS_LONG[MONTHS] = {u"January", u"February", u"March",     u"April",
                                             u"May",     u"June",     u"July",      u"August",
                                             u"September", u"October", u"November", u"December"};

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// One or two digits: two when asked for or when the value needs them. A value
// of 100 or more (never in a valid time) keeps all its digits rather than
// turning into punctuation.
void appendNumber(std::u16string& out, unsigned value, bool padded) {
  appendDecimal(out, value, padded ? 2 : 1);
}

void appendName(std::u16string& out, const char16_t* name) { out += name; }

// A configured name may be of any length; the field buffer holds 99 units.
void appendConfigured(std::u16string& out, const std::vector<std::u16string>& list, int index,
                      unsigned limit) {
  if (index < 0 || static_cast<unsigned>(index) >= limit) return;
  if (static_cast<std::size_t>(index) >= list.size()) return;
  const std::u16string& name = list[static_cast<std::size_t>(index)];
  out.append(name, 0, FIELD_BUFFER_UNITS - 1);
}

// The offset from UTC as .NET writes it: a sign always (+0 at UTC), the
// whole hours, then for the long form the minutes. No real zone is 100
// hours off; a larger value still keeps its digits.
void appendOffset(std::u16string& out, int offsetMinutes, char16_t code) {
  const long long minutes = offsetMinutes;
  const unsigned long long magnitude = static_cast<unsigned long long>(minutes < 0 ? -minutes : minutes);
  out.push_back(minutes < 0 ? u'-' : u'+');
  appendDecimal(out, static_cast<long long>(magnitude / 60), code == FIELD_OFFSET_HOURS ? 1 : 2);
  if (code != FIELD_OFFSET_HOURS_MINUTES) return;
  out.push_back(u':');
  appendDecimal(out, static_cast<long long>(magnitude % 60), 2);
}

int weekNumber(const std::tm& time) {
  if (!inRange(time.tm_wday, 0, 6) || !inRange(time.tm_yday, 0, 365) ||
      !inRange(time.tm_mday, 1, 31) || time.tm_year > INT_MAX - 1900 || time.tm_year < INT_MIN + 1900)
    return -1;
  return isoWeekNumber(time.tm_wday, time.tm_yday, time.tm_mday, time.tm_year + 1900);
}

void appendField(std::u16string& out, char16_t code, const std::tm& time, int offsetMinutes,
                 const NameLists& names, bool& redrawEveryTick) {
  const bool validWeekDay = inRange(time.tm_wday, 0, 6);
  const bool validMonth = inRange(time.tm_mon, 0, 11);
  const bool validHour = inRange(time.tm_hour, 0, 23);
  const RuntimeNames* runtime = names.runtime;
  switch (code) {
    case FIELD_DAY:
    case FIELD_DAY_2:
      appendNumber(out, static_cast<unsigned>(time.tm_mday), code == FIELD_DAY_2);
      break;
    case FIELD_WEEK_DAY_SHORT_RUNTIME:
      if (validWeekDay && runtime) out += runtime->weekDaysShort[time.tm_wday];
      else if (validWeekDay) appendRuntime(out, L"%a", time);
      break;
    case FIELD_WEEK_DAY_SHORT_ENGLISH:
      if (validWeekDay) appendName(out, WEEK_DAYS_SHORT[time.tm_wday]);
      break;
    case FIELD_WEEK_DAY_SHORT_USER:
      appendConfigured(out, names.weekDaysAbbr, time.tm_wday, WEEK_DAYS);
      break;
    case FIELD_WEEK_DAY_LONG_RUNTIME:
      if (validWeekDay && runtime) out += runtime->weekDaysLong[time.tm_wday];
      else if (validWeekDay) appendRuntime(out, L"%A", time);
      break;
    case FIELD_WEEK_DAY_LONG_ENGLISH:
      if (validWeekDay) appendName(out, WEEK_DAYS_LONG[time.tm_wday]);
      break;
    case FIELD_WEEK_DAY_LONG_USER:
      appendConfigured(out, names.weekDays, time.tm_wday, WEEK_DAYS);
      break;
    case FIELD_MONTH:
    case FIELD_MONTH_2:
      appendNumber(out, static_cast<unsigned>(time.tm_mon) + 1, code == FIELD_MONTH_2);
      break;
    case FIELD_MONTH_SHORT_RUNTIME:
      if (validMonth && runtime) out += runtime->monthsShort[time.tm_mon];
      else if (validMonth) appendRuntime(out, L"%b", time);
      break;
    case FIELD_MONTH_SHORT_ENGLISH:
      if (validMonth) appendName(out, MONTHS_SHORT[time.tm_mon]);
      break;
    case FIELD_MONTH_SHORT_USER:
      appendConfigured(out, names.monthsAbbr, time.tm_mon, MONTHS);
      break;
    case FIELD_MONTH_LONG_RUNTIME:
      if (validMonth && runtime) out += runtime->monthsLong[time.tm_mon];
      else if (validMonth) appendRuntime(out, L"%B", time);
      break;
    case FIELD_MONTH_LONG_ENGLISH:
      if (validMonth) appendName(out, MONTHS_LONG[time.tm_mon]);
      break;
    case FIELD_MONTH_LONG_USER:
      appendConfigured(out, names.months, time.tm_mon, MONTHS);
      break;
    case FIELD_YEAR_2:
    case FIELD_YEAR_4: {
      // Counted from year 0, not from 1900, so that years before 1900 keep
      // their digits; a year before 0 has none to show.
      const long long year = static_cast<long long>(time.tm_year) + 1900;
      if (year < 0) break;
      if (code == FIELD_YEAR_2) appendDecimal(out, year % 100, 2);
      else appendDecimal(out, year, 4);
      break;
    }
    case FIELD_WEEK:
    case FIELD_WEEK_2: {
      int week = weekNumber(time);
      if (week > 0) appendNumber(out, static_cast<unsigned>(week), code == FIELD_WEEK_2);
      break;
    }
    case FIELD_HOUR_12: {
      if (!validHour) break;
      std::size_t start = out.size();
      if (runtime) out += runtime->hours12[time.tm_hour];
      else appendRuntime(out, L"%I", time);
      if (out.size() > start && out[start] == u'0') out.erase(start, 1);
      break;
    }
    case FIELD_HOUR_12_2:
      if (validHour && runtime) out += runtime->hours12[time.tm_hour];
      else if (validHour) appendRuntime(out, L"%I", time);
      break;
    case FIELD_HOUR:
    case FIELD_HOUR_2:
      appendNumber(out, static_cast<unsigned>(time.tm_hour), code == FIELD_HOUR_2);
      break;
    case FIELD_MINUTE:
    case FIELD_MINUTE_2:
      appendNumber(out, static_cast<unsigned>(time.tm_min), code == FIELD_MINUTE_2);
      break;
    case FIELD_SECOND:
    case FIELD_SECOND_2:
      appendNumber(out, static_cast<unsigned>(time.tm_sec), code == FIELD_SECOND_2);
      redrawEveryTick = true;
      break;
    case FIELD_DESIGNATOR:
      if (validHour && runtime) out += runtime->designators[time.tm_hour];
      else if (validHour) appendRuntime(out, L"%p", time);
      break;
    case FIELD_DESIGNATOR_LETTER:
      if (validHour && runtime) out += runtime->designatorLetters[time.tm_hour];
      else if (validHour) appendRuntime(out, L"%p", time, 1);
      break;
    case FIELD_OFFSET_HOURS:
    case FIELD_OFFSET_HOURS_2:
    case FIELD_OFFSET_HOURS_MINUTES:
      appendOffset(out, offsetMinutes, code);
      break;
    default:
      break;  // unknown codes vanish with their marker
  }
}

}  // namespace

std::u16string expandFormat(const std::u16string& format, const std::tm& time, int offsetMinutes,
                            const NameLists& names, bool& redrawEveryTick, std::size_t limit) {
  std::u16string text;
  expandFormat(format, time, offsetMinutes, names, redrawEveryTick, text, limit);
  return text;
}

// Built front to back rather than by inserting into a copy: the inserted
// fields never hold a marker, so the result is the same.
void expandFormat(const std::u16string& format, const std::tm& time, int offsetMinutes,
                  const NameLists& names, bool& redrawEveryTick, std::u16string& text,
                  std::size_t limit) {
  limit = std::min(limit, MAX_TEXT_UNITS);
  // Room for what the line usually becomes, so that the text is allocated
  // at most once, and not at all when it is as short as HH:mm.
  std::size_t expected = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != FIELD_MARKER || i + 1 == format.size()) {
      ++expected;
      continue;
    }
    const char16_t code = format[++i];
    expected += code >= FIELD_WEEK_DAY_SHORT_RUNTIME && code <= FIELD_WEEK_DAY_LONG_USER   ? 12
                : code >= FIELD_MONTH_SHORT_RUNTIME && code <= FIELD_MONTH_LONG_USER ? 12
                : code == FIELD_YEAR_4                                               ? 4
                                                                                     : 2;
  }
  text.clear();
  // A field adds at most FIELD_BUFFER_UNITS - 1 units past the limit before
  // the cut.
  text.reserve(std::min(expected, limit + FIELD_BUFFER_UNITS));
  for (std::size_t i = 0; i < format.size() && text.size() < limit; ++i) {
    if (format[i] != FIELD_MARKER) {
      text.push_back(format[i]);
      continue;
    }
    if (i + 1 == format.size()) break;  // a lone trailing marker is dropped
    appendField(text, format[++i], time, offsetMinutes, names, redrawEveryTick);
  }
  if (text.size() > limit) text.resize(limit);
}

}  // namespace kvarnel

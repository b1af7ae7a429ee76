/*
 * Turns classified lines into state and pending writes. applyLine is run for one line after
 * another and fills at most one ImmediateWrite; font, effect and zone lines change what the texts
 * after them take up, so the order of lines matters. Texts and row ends collect in ClockRows,
 * where rows.current is the row being filled. After the last line finishRows closes an open row
 * and appendOptionWrites turns the collected options into writes or deletions. rowZones and
 * isLeftoverValue then answer questions about the finished rows and counts.
 */
#include "settings_import/import_rules.h"

#include <climits>
#include <cstdint>

#include "settings_import/ascii_text.h"
#include "shared/settings_key.h"
#include "shared/stored_values.h"

namespace kvarnel {

// In the order above, below, left, right, which applyLine's margin index and marginGiven both
// follow.
const char16_t* const MARGIN_NAMES[4] = {VALUE_ABOVE, VALUE_BELOW, VALUE_LEFT, VALUE_RIGHT};
const char16_t* const KEPT_VALUE_NAMES[6] = {VALUE_WEEK_DAYS, VALUE_WEEK_DAYS_ABBR, VALUE_MONTHS,
                                             VALUE_MONTHS_ABBR, VALUE_CALENDAR_X, VALUE_CALENDAR_Y};

namespace {

void reject(ClassifiedLine& line, RejectReason reason, std::size_t at) {
  line.kind = LineKind::Invalid;
  line.reason = reason;
  line.faultAt = at;
}

// Puts a text into the row being filled, in the list of its alignment, and its zone at the same
// position of the zone list. False, with nothing changed, once MAX_CLOCK_ROWS rows are ended.
bool addText(ClockRows& rows, Alignment alignment, char16_t fontUnit, int effect, char16_t zoneUnit,
             const std::u16string& format) {
  if (rows.current >= MAX_CLOCK_ROWS) return false;
  std::vector<std::u16string>& list = rows.texts[alignment];
  std::vector<char16_t>& zones = rows.zones[alignment];
  std::size_t row = static_cast<std::size_t>(rows.current);
  // Earlier rows without a text of this alignment get empty ones, so that a position in the list
  // is a row: a first right text while current is 2 gives two empty texts and then this one at
  // index 2.
  if (list.size() < row) list.resize(row);
  if (zones.size() < row) zones.resize(row, ZONE_UNIT_LOCAL);
  std::u16string value = encodeLineValue(fontUnit, effect, format);
  // A second text of one alignment in the same row replaces the first;
  // appending it would shift it into the next row's place.
  if (list.size() > row) {
    list[row] = std::move(value);
  } else {
    list.push_back(std::move(value));
  }
  // An empty text is stored as none, and none shows no zone.
  const char16_t zone = format.empty() ? ZONE_UNIT_LOCAL : zoneUnit;
  if (zones.size() > row) {
    zones[row] = zone;
  } else {
    zones.push_back(zone);
  }
  rows.hasText = true;
  return true;
}

// A row end at the limit would add an empty row past it.
bool endRow(ClockRows& rows, int space) {
  if (rows.current >= MAX_CLOCK_ROWS) return false;
  // A row ended without space stores nothing, so the spacing list may be shorter than the rows;
  // the next space given pads the gap with zeros. Each row ends once, so appending lands at index
  // current.
  if (space != 0) {
    std::size_t row = static_cast<std::size_t>(rows.current);
    if (rows.spacing.size() < row) rows.spacing.resize(row, 0);
    rows.spacing.push_back(space);
  }
  ++rows.current;
  rows.hasText = false;
  return true;
}

void writeDwordNow(ImmediateWrite& write, const char16_t* name, int number) {
  write.type = ImmediateWrite::Type::Dword;
  write.name = name;
  write.number = number;
}

void writeStringNow(ImmediateWrite& write, std::u16string name, const std::u16string& text) {
  write.type = ImmediateWrite::Type::String;
  write.name = std::move(name);
  write.text = text;
}

bool applyFont(ImportState& state, ClassifiedLine& line, ImmediateWrite& write) {
  std::size_t before = state.fonts.size();
  std::size_t index = state.fonts.findOrAdd(line.value);
  // The clock reads font_0 to font_99 only: a further font would be stored
  // and never shown, and never be deleted again.
  if (index >= static_cast<std::size_t>(MAX_FONT_ENTRIES)) {
    reject(line, RejectReason::FontPastLimit, line.keywordStart);
    return false;
  }
  // Only a font new to the table yields a write; one named before just becomes the current font
  // again.
  if (index == before) {
    writeStringNow(write, fontValueName(static_cast<int>(index)), fontValue(state.fonts[index]));
  }
  state.fontUnit = static_cast<char16_t>(index + 1);
  return true;
}

// Windows matches its zones' key names case-blind, so two spellings of one
// zone are one entry. A zone past the table's end would be stored and never
// shown.
bool applyZone(ImportState& state, ClassifiedLine& line, ImmediateWrite& write) {
  // No name means the computer's own time, which takes up no entry in the table.
  if (line.value.empty()) {
    state.zoneUnit = ZONE_UNIT_LOCAL;
    return true;
  }
  std::size_t index = 0;
  while (index < state.zones.size() && !equalIgnoringCase(state.zones[index], line.value)) ++index;
  // Tested before the name is added, so a refused zone leaves the table as it was. A zone found
  // again has an index below the limit and passes.
  if (index >= static_cast<std::size_t>(MAX_ZONE_ENTRIES)) {
    reject(line, RejectReason::ZonePastLimit, line.keywordStart);
    return false;
  }
  if (index == state.zones.size()) {
    state.zones.push_back(line.value);
    writeStringNow(write, zoneValueName(static_cast<int>(index)), line.value);
  }
  state.zoneUnit = static_cast<char16_t>(index + 1);
  return true;
}

// The decimal index after `prefix`, written as the import writes it (no
// leading zero, no sign), or -1. Indexes past INT_MAX read as INT_MAX.
long long indexAfter(const std::u16string& name, const char16_t* prefix) {
  // With the prefix "font_", "font_12" gives 12 and "font_0" gives 0, while "font_", "font_07" and
  // "font_1a" give -1 and so count as other names.
  std::size_t n = 0;
  while (prefix[n] != 0) {
    if (n >= name.size() || name[n] != prefix[n]) return -1;
    ++n;
  }
  if (n == name.size()) return -1;
  if (name[n] == u'0' && name.size() != n + 1) return -1;
  long long value = 0;
  for (std::size_t i = n; i < name.size(); ++i) {
    if (name[i] < u'0' || name[i] > u'9') return -1;
    // Growth stops once INT_MAX is reached, so a long run of digits cannot overflow; the remaining
    // units are still checked to be digits.
    if (value < INT_MAX) value = value * 10 + (name[i] - u'0');
  }
  return value < INT_MAX ? value : INT_MAX;
}

}  // namespace

ClassifiedLine classifySettingsLine(const SettingsLine& read) {
  ClassifiedLine line;
  classifySettingsLine(read, line);
  return line;
}

void classifySettingsLine(const SettingsLine& read, ClassifiedLine& line) {
  if (!read.overLong) {
    classifyLine(read.text, line);
    return;
  }
  classifyLine(std::u16string(), line);  // as a fresh line
  std::size_t pos = skipBlanks(read.text, 0);
  // A line the parser ignores (a comment, or no keyword) is ignored whole;
  // a statement cut short would store half a value.
  if (pos < read.text.size() && !isLetter(read.text[pos])) return;
  // Also reached when the text kept is nothing but blanks, since no first unit then shows that the
  // line is ignored.
  reject(line, RejectReason::LineTooLong, 0);
}

bool applyLine(ImportState& state, ClassifiedLine& line, ImmediateWrite& write) {
  // Cleared first, so that a kind which stores nothing at once leaves Type::None, which planImport
  // skips. Kinds that cannot run out of rows return from inside the switch; the texts and row ends
  // break out to the shared check after it.
  write = ImmediateWrite();
  ControllerOptions& options = state.options;
  bool rowFits = true;
  switch (line.kind) {
    case LineKind::Blank:
      return true;
    case LineKind::Invalid:
      return false;
    case LineKind::Font:
      return applyFont(state, line, write);
    case LineKind::Zone:
      return applyZone(state, line, write);
    case LineKind::LeftText:
      rowFits = addText(state.rows, ALIGN_LEFT, state.fontUnit, state.effect, state.zoneUnit, line.value);
      break;
    case LineKind::CentreText:
      rowFits = addText(state.rows, ALIGN_CENTRE, state.fontUnit, state.effect, state.zoneUnit, line.value);
      break;
    case LineKind::RightText:
      rowFits = addText(state.rows, ALIGN_RIGHT, state.fontUnit, state.effect, state.zoneUnit, line.value);
      break;
    case LineKind::EndLineSpaced:
      rowFits = endRow(state.rows, line.number);
      break;
    case LineKind::EndLine:
      rowFits = endRow(state.rows, 0);
      break;
    case LineKind::Above:
    case LineKind::Below:
    case LineKind::Left:
    case LineKind::Right: {
      // The difference is the index into MARGIN_NAMES and marginGiven, so the four kinds must stay
      // consecutive in LineKind and in that order.
      int margin = static_cast<int>(line.kind) - static_cast<int>(LineKind::Above);
      writeDwordNow(write, MARGIN_NAMES[margin], line.number);
      state.marginGiven[margin] = true;
      return true;
    }
    case LineKind::WeekDays:
      writeStringNow(write, VALUE_WEEK_DAYS, line.value);
      return true;
    case LineKind::WeekDaysAbbr:
      // The short names serve the calendar only while it has no list. A CalendarWeekDays line
      // overwrites the list, so its names win whether it comes before or after this one.
      if (state.weekDayText.empty()) state.weekDayText = line.value;
      writeStringNow(write, VALUE_WEEK_DAYS_ABBR, line.value);
      return true;
    case LineKind::Months:
      state.monthText = line.value;
      writeStringNow(write, VALUE_MONTHS, line.value);
      return true;
    case LineKind::MonthsAbbr:
      writeStringNow(write, VALUE_MONTHS_ABBR, line.value);
      return true;
    case LineKind::CalendarWeekDays:
      state.weekDayText = line.value;
      return true;
    case LineKind::Effect:
      // An unknown effect word leaves the effect as it was, so a misspelt
      // word neither stops the program nor borrows a stale number.
      if (line.hasNumber) state.effect = line.number;
      return true;
    case LineKind::Restart:
      options.restart = line.number != 0;
      state.restartGiven = true;
      return true;
    case LineKind::WeekStart:
      options.weekStart = line.number;
      state.weekStartGiven = true;
      return true;
    case LineKind::CalendarOnTop:
      options.topCalendar = true;
      return true;
    case LineKind::CalendarTransparency:
      if (line.number >= 1 && line.number <= 99) {
        // Percent to a byte, rounded down: 50 gives 127, 1 gives 2 and 99 gives 252. In this range
        // the result is never 0, which appendOptionWrites takes as not given. A number outside it
        // leaves the earlier value.
        options.calendarTransparency = static_cast<std::uint8_t>(line.number * 255 / 100);
      }
      return true;
    case LineKind::OverlayOffset:
      if (line.number >= 0 && line.number <= MAX_OVERLAY_OFFSET) options.overlayOffset = line.number;
      return true;
    case LineKind::OverlayWidth:
      // A width of 0 is accepted and takes back an earlier one: appendOptionWrites then deletes
      // the stored value.
      if (line.number >= 0 && line.number <= MAX_OVERLAY_WIDTH) options.overlayWidth = line.number;
      return true;
  }
  if (!rowFits) reject(line, RejectReason::RowPastLimit, line.keywordStart);
  return rowFits;
}

// Counts a last row that has texts but no row end. Clearing hasText makes a second call return the
// same number.
int finishRows(ImportState& state) {
  if (state.rows.hasText) {
    ++state.rows.current;  // never past MAX_CLOCK_ROWS: the text was refused there
    state.rows.hasText = false;
  }
  return state.rows.current;
}

// Queues a deletion for what the file did not give, so that a value from an earlier import does
// not live on.
void appendOptionWrites(const ImportState& state, std::vector<ImmediateWrite>& writes) {
  auto dword = [&](const char16_t* name, bool given, int number) {
    ImmediateWrite write;
    if (given) {
      writeDwordNow(write, name, number);
    } else {
      write.type = ImmediateWrite::Type::Delete;
      write.name = name;
    }
    writes.push_back(std::move(write));
  };
  auto text = [&](const char16_t* name, const std::u16string& joined) {
    ImmediateWrite write;
    if (!joined.empty()) {
      writeStringNow(write, name, joined);
    } else {
      write.type = ImmediateWrite::Type::Delete;
      write.name = name;
    }
    writes.push_back(std::move(write));
  };
  const ControllerOptions& options = state.options;
  // A given margin is among the line's own writes already.
  for (int margin = 0; margin < 4; ++margin) {
    if (!state.marginGiven[margin]) dword(MARGIN_NAMES[margin], false, 0);
  }
  dword(VALUE_RESTART, state.restartGiven, options.restart ? 1 : 0);
  dword(VALUE_WEEK_START, state.weekStartGiven, options.weekStart);
  // Stored as 1 or not at all, as no line turns it off.
  dword(VALUE_TOP_CALENDAR, options.topCalendar, 1);
  dword(VALUE_CALENDAR_TRANSPARENCY, options.calendarTransparency != 0, options.calendarTransparency);
  // An offset of 0 is a real one, so only a negative number stands for none, unlike the width
  // below.
  dword(VALUE_OVERLAY_OFFSET, options.overlayOffset >= 0, options.overlayOffset);
  dword(VALUE_OVERLAY_WIDTH, options.overlayWidth > 0, options.overlayWidth);
  text(VALUE_CALENDAR_WEEK_DAYS, state.weekDayText);
  text(VALUE_CALENDAR_MONTHS, state.monthText);
}

std::u16string rowZones(const ClockRows& rows, int row) {
  const std::size_t k = static_cast<std::size_t>(row);
  char16_t units[3] = {ZONE_UNIT_LOCAL, ZONE_UNIT_LOCAL, ZONE_UNIT_LOCAL};
  bool any = false;
  for (int a : {ALIGN_LEFT, ALIGN_CENTRE, ALIGN_RIGHT}) {
    // A zone list ends at the last row with a text of its alignment; past its end the unit stays
    // local.
    if (k < rows.zones[a].size()) units[a] = rows.zones[a][k];
    any = any || units[a] != ZONE_UNIT_LOCAL;
  }
  return any ? encodeRowZones(units) : std::u16string();
}

bool isLeftoverValue(const std::u16string& name, int rowCount, std::size_t fontCount, std::size_t zoneCount) {
  static const char16_t* const ROW_PREFIXES[] = {u"lline_", u"cline_", u"rline_", u"vline_", u"zline_"};
  for (const char16_t* prefix : ROW_PREFIXES) {
    long long index = indexAfter(name, prefix);
    // The first prefix that fits settles the answer. With 3 rows, lline_2 is still in use and
    // lline_3 is left over.
    if (index >= 0) return index >= rowCount;
  }
  long long index = indexAfter(name, u"font_");
  // The sign is tested before the cast, because -1 would turn into a huge unsigned index and mark
  // an unrelated name as left over.
  if (index >= 0) return static_cast<unsigned long long>(index) >= fontCount;
  index = indexAfter(name, u"zone_");
  return index >= 0 && static_cast<unsigned long long>(index) >= zoneCount;
}

}  // namespace kvarnel

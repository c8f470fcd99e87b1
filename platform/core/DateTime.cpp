/*
 * Implements day-count date arithmetic, the clock, and date text formatting and parsing.
 * ToTimeStamp splits a value into whole days since 0001-01-01 and forward milliseconds of the day.
 * The decode routines and DayOfWeek build on it, and DecodeDays turns the days into a date through
 * 400-, 100-, 4- and 1-year cycles. TDateFormatter decodes one value once, then walks a pattern
 * run by run, taking names and separators from the shared FormatSettings. Now, Date and Time read
 * the clock through a swappable source held in one global pointer.
 */
#include "DateTime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <ctime>
#include <vector>

#include "Exceptions.h"
#include "FormatSettings.h"
#include "StrUtils.h"

namespace {

// Days from 0001-01-01 to 1899-12-30.
constexpr int64_t DateDelta = 693594;
// Integer form of MSecsPerDay, used for exact 64-bit division and remainder.
constexpr int64_t MSecsPerDayInt = 86400000;

// Row 1 holds leap-year lengths and is chosen through IsLeapYear.
const int MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                              {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Whole days since 0001-01-01 (day 1) and milliseconds of the day, the
// time always counted forward from midnight as the original did for dates
// before 1899-12-30.
struct TTimeStamp {
  int64_t Date;
  int64_t Time;
};

TTimeStamp ToTimeStamp(TDateTime value) {
  // Outside 0001-01-01 .. 9999-12-31 there is no calendar date: all parts read 0.
  if (!(value > -DateDelta - 1 && value < 2958466)) return {0, 0};
  // Rounds to the nearest millisecond first, so 0.9999999999 becomes the next day's 00:00.
  // Division truncates toward zero and the time is the absolute remainder. For example, -1.25
  // gives -108000000 ms, Date 693593 (1899-12-29) and Time 21600000 (06:00).
  int64_t ms = std::llround(value * MSecsPerDay);
  return {DateDelta + ms / MSecsPerDayInt, std::llabs(ms) % MSecsPerDayInt};
}

void DecodeDays(int64_t days, int& year, int& month, int& day) {
  // days: since 0001-01-01 = 1
  if (days <= 0) {
    year = month = day = 0;
    return;
  }
  // Example: day 693594 gives t 693593. Four 146097-day cycles reach year 1601, two centuries
  // reach 1801, 24 four-year blocks reach 1897 and two years reach 1899, leaving t 363, which the
  // month table turns into 30 December.
  int64_t t = days - 1;
  int64_t y = 1;
  y += 400 * (t / 146097);
  t %= 146097;
  // Clamped to 3 because the last day of a 400-year cycle (t 146096) would otherwise count a
  // fourth century. The later clamp does the same for 31 December of a leap year (t 1460).
  int64_t i = std::min<int64_t>(t / 36524, 3);
  y += 100 * i;
  t -= i * 36524;
  y += 4 * (t / 1461);
  t %= 1461;
  i = std::min<int64_t>(t / 365, 3);
  y += i;
  t -= i * 365;
  year = static_cast<int>(y);
  const int* table = MonthDays[IsLeapYear(year) ? 1 : 0];
  int m = 0;
  while (t >= table[m]) t -= table[m++];
  month = m + 1;
  day = static_cast<int>(t) + 1;
}

TDateTime SystemNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Milliseconds come from the same time point as the seconds, so they match the local time
  // fields.
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, ms);
}

// Null selects the system clock; only SetNowSource changes it.
TNowSource CurrentNowSource = nullptr;

std::string Pad(int value, int digits) {
  std::string s = std::to_string(value);
  // Pads with zeros but never cuts: Pad(7, 2) is "07", while Pad(2024, 2) stays "2024".
  if (static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
  return s;
}

bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view prefix) {
  // pos must not exceed text.size(); every caller passes an index inside the format.
  return text.size() - pos >= prefix.size() && SameText(text.substr(pos, prefix.size()), prefix);
}

class TDateFormatter {
public:
  explicit TDateFormatter(TDateTime value) {
    DecodeDateTime(value, FYear, FMonth, FDay, FHour, FMin, FSec, FMSec);
    FDayOfWeek = DayOfWeek(value);
    FMidnight = FHour == 0 && FMin == 0 && FSec == 0 && FMSec == 0;
  }

  // depth starts at 0, and a nested call at depth 3 produces nothing.
  std::string Run(std::string_view format, int depth = 0) {
    std::string out;
    // Nested formats (c, ddddd, t...) cannot recurse endlessly through
    // settings that name each other.
    if (depth > 2) return out;
    bool lastWasHour = false;
    size_t i = 0;
    while (i < format.size()) {
      char c = format[i];
      char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // Only letters form runs, matched without regard to case, so "yY" is one run of 2 while "//"
      // is two single separators.
      size_t run = 1;
      while (i + run < format.size() &&
             std::toupper(static_cast<unsigned char>(format[i + run])) == u && std::isalpha(static_cast<unsigned char>(c)))
        ++run;
      bool hour = false;
      switch (u) {
        case '\'':
        case '"': {
          // An unclosed quote makes the rest of the format literal. Because continue skips the
          // update, quoted text leaves lastWasHour unchanged.
          size_t end = format.find(c, i + 1);
          if (end == std::string_view::npos) end = format.size();
          out.append(format.substr(i + 1, end - i - 1));
          i = std::min(end + 1, format.size());
          continue;
        }
        case '/': out += FormatSettings.DateSeparator; run = 1; break;
        case ':': out += FormatSettings.TimeSeparator; run = 1; break;
        case 'Y':
          // One or two y give two digits and more give four, with the whole run consumed: for
          // 2024, "y" and "yy" both print "24" and "yyyyy" prints "2024" once.
          out += run <= 2 ? Pad(FYear % 100, 2) : Pad(FYear, 4);
          break;
        case 'M':
          // Gives minutes only right after an hour run; mmm and longer stay month names even then.
          if (lastWasHour && run <= 2) {
            out += Pad(FMin, run == 1 ? 1 : 2);
          } else if (run == 1 || run == 2) {
            out += Pad(FMonth, static_cast<int>(run));
          } else if (run == 3) {
            out += MonthName(FormatSettings.ShortMonthNames);
          } else {
            out += MonthName(FormatSettings.LongMonthNames);
            // Only four letters are consumed, so a fifth m starts a new run and prints the month
            // number.
            run = 4;
          }
          break;
        case 'D':
          if (run <= 2) out += Pad(FDay, static_cast<int>(run));
          else if (run == 3) out += FormatSettings.ShortDayNames[FDayOfWeek - 1];
          else if (run == 4) out += FormatSettings.LongDayNames[FDayOfWeek - 1];
          else if (run == 5) out += Run(FormatSettings.ShortDateFormat, depth + 1);
          else {
            out += Run(FormatSettings.LongDateFormat, depth + 1);
            run = 6;
          }
          break;
        case 'C':
          out += Run(FormatSettings.ShortDateFormat, depth + 1);
          // FMidnight drops the time only when hour, minute, second and millisecond are all zero.
          if (!FMidnight) out += " " + Run(FormatSettings.LongTimeFormat, depth + 1);
          run = 1;
          break;
        case 'H':
          // A run of two or more h prints two digits but consumes only two letters, so "hhh"
          // prints "hh" followed by "h".
          out += Pad(HourFor(format), run == 1 ? 1 : 2);
          run = std::min<size_t>(run, 2);
          hour = true;
          break;
        case 'N': out += Pad(FMin, run == 1 ? 1 : 2); run = std::min<size_t>(run, 2); break;
        case 'S': out += Pad(FSec, run == 1 ? 1 : 2); run = std::min<size_t>(run, 2); break;
        // zzz and longer print three digits and consume three letters; z or zz consume one letter
        // at a time and print the milliseconds unpadded.
        case 'Z': out += Pad(FMSec, run >= 3 ? 3 : 1); run = run >= 3 ? 3 : 1; break;
        case 'T':
          out += Run(run == 1 ? FormatSettings.ShortTimeFormat : FormatSettings.LongTimeFormat, depth + 1);
          run = std::min<size_t>(run, 2);
          break;
        case 'A':
          if (StartsWithNoCase(format, i, "am/pm")) {
            // Copies two letters of the marker as written, choosing by the hour, so "AM/PM" at
            // 14:00 yields "PM".
            out += format.substr(FHour >= 12 ? i + 3 : i, 2);
            run = 5;
          } else if (StartsWithNoCase(format, i, "a/p")) {
            // Copies one of the pattern's own letters, the one at offset 0 or offset 2.
            out += FHour >= 12 ? format[i + 2] : format[i];
            run = 3;
          } else if (StartsWithNoCase(format, i, "ampm")) {
            out += FHour >= 12 ? FormatSettings.TimePMString : FormatSettings.TimeAMString;
            run = 4;
          } else {
            out += c;
            run = 1;
          }
          break;
        default: out.append(format.substr(i, run)); break;
      }
      // "m" right after an hour (separators between) means minutes.
      if (std::isalpha(static_cast<unsigned char>(c))) lastWasHour = hour;
      i += run;
    }
    return out;
  }

private:
  std::string MonthName(const std::array<std::string, 12>& names) const {
    // An out-of-range month, such as the 0 of a value outside the calendar, gives an empty name.
    return FMonth >= 1 && FMonth <= 12 ? names[FMonth - 1] : std::string();
  }

  // 12-hour clock when the format carries an am/pm marker.
  int HourFor(std::string_view format) const {
    // Scans the whole format, so a marker anywhere, even after the hour, switches to the 12-hour
    // clock.
    bool twelve = false;
    for (size_t k = 0; k < format.size(); ++k)
      if (StartsWithNoCase(format, k, "am/pm") || StartsWithNoCase(format, k, "a/p") ||
          StartsWithNoCase(format, k, "ampm"))
        twelve = true;
    if (!twelve) return FHour;
    // 13 becomes 1, and both 0 and 12 become 12.
    int h = FHour % 12;
    return h == 0 ? 12 : h;
  }

  int FYear, FMonth, FDay, FHour, FMin, FSec, FMSec, FDayOfWeek;
  bool FMidnight;
};

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return MonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInAMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  if (!IsValidDate(year, month, day)) return false;
  const int* table = MonthDays[IsLeapYear(year) ? 1 : 0];
  int64_t days = day;
  for (int m = 0; m < month - 1; ++m) days += table[m];
  int64_t y = year - 1;
  // Adds the days of all earlier years, leap days included. For 1899-12-30 this gives 364 + 693230
  // = 693594, which DateDelta maps to 0.
  days += y * 365 + y / 4 - y / 100 + y / 400;
  date = static_cast<double>(days - DateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime date;
  if (!TryEncodeDate(year, month, day, date)) throw EConvertError("Invalid argument to date encode");
  return date;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
  if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 ||
      msec >= 1000)
    return false;
  // 12:00:00.000 gives 43200000 / 86400000 = 0.5.
  time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime time;
  if (!TryEncodeTime(hour, min, sec, msec, time)) throw EConvertError("Invalid argument to time encode");
  return time;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) {
  DecodeDays(ToTimeStamp(date).Date, year, month, day);
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec) {
  int64_t ms = ToTimeStamp(time).Time;
  hour = static_cast<int>(ms / 3600000);
  min = static_cast<int>(ms / 60000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                    int& sec, int& msec) {
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, min, sec, msec);
}

int DayOfWeek(TDateTime date) {
  int64_t days = ToTimeStamp(date).Date;
  // Day 1 (0001-01-01) gives 2, a Monday. Values outside the calendar decode to day 0 and report
  // 1.
  return static_cast<int>(((days % 7) + 7) % 7) + 1;
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }
// Returns the size of the fraction, so -1.25 gives 0.25, matching the forward-counted time of
// ToTimeStamp.
TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

TDateTime IncMonth(TDateTime date, int months) {
  int year, month, day;
  DecodeDate(date, year, month, day);
  // Counts months from year 0. For example, 2024-01-31 plus 1 gives total 24289, which is year
  // 2024, month 2, with the day clipped to 29.
  int total = year * 12 + (month - 1) + months;
  year = total / 12;
  month = total % 12 + 1;
  day = std::min(day, DaysInAMonth(year, month));
  double time = date - std::trunc(date);
  // EncodeDate throws EConvertError when the shift leaves years 1..9999.
  TDateTime result = EncodeDate(year, month, day);
  // The time is added to a non-negative date and subtracted from a negative one, so it still reads
  // as time after midnight.
  return result >= 0 ? result + std::fabs(time) : result - std::fabs(time);
}

TNowSource SetNowSource(TNowSource source) {
  TNowSource previous = CurrentNowSource;
  CurrentNowSource = source;
  return previous;
}

TDateTime Now() { return CurrentNowSource ? CurrentNowSource() : SystemNow(); }
TDateTime Date() { return std::trunc(Now()); }
TDateTime Time() { return TimeOf(Now()); }

std::string FormatDateTime(std::string_view format, TDateTime value) {
  // An empty format means "c".
  return TDateFormatter(value).Run(format.empty() ? "c" : format);
}

std::string DateToStr(TDateTime date) { return FormatDateTime("ddddd", date); }
std::string TimeToStr(TDateTime time) { return FormatDateTime("tt", time); }
std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

bool TryStrToDate(const std::string& text, TDateTime& date) {
  // The order of day, month and year is that of ShortDateFormat.
  enum { dmy, mdy, ymd } order = ymd;
  // The first Y, M or D letter decides the order; if there is none, year-month-day stays.
  for (char c : FormatSettings.ShortDateFormat) {
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == 'Y') { order = ymd; break; }
    if (u == 'M') { order = mdy; break; }
    if (u == 'D') { order = dmy; break; }
  }
  std::vector<std::string> parts;
  std::string trimmed = Trim(text);
  size_t start = 0;
  while (true) {
    size_t at = trimmed.find(FormatSettings.DateSeparator, start);
    // Each piece is trimmed, so spaces around separators are ignored.
    parts.push_back(Trim(std::string_view(trimmed).substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) return false;
  std::vector<int> numbers;
  std::vector<size_t> lengths;
  for (const std::string& p : parts) {
    // Empty pieces, signs and more than four digits fail, which also keeps stoi within range.
    if (p.empty() || p.size() > 4) return false;
    for (char c : p)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    numbers.push_back(std::stoi(p));
    lengths.push_back(p.size());
  }
  int year, month, day;
  size_t yearIndex;
  int currentYear, m0, d0;
  // Reads the current year through Date(), so a swapped now source fixes it too.
  DecodeDate(Date(), currentYear, m0, d0);
  if (numbers.size() == 2) {
    year = currentYear;
    yearIndex = SIZE_MAX;
    // With only two numbers, the year-month-day order reads them as month then day.
    if (order == dmy) { day = numbers[0]; month = numbers[1]; }
    else { month = numbers[0]; day = numbers[1]; }
  } else {
    switch (order) {
      case ymd: year = numbers[0]; month = numbers[1]; day = numbers[2]; yearIndex = 0; break;
      case mdy: month = numbers[0]; day = numbers[1]; year = numbers[2]; yearIndex = 2; break;
      default: day = numbers[0]; month = numbers[1]; year = numbers[2]; yearIndex = 2; break;
    }
    // Only a year written with one or two digits is windowed; "0030" stays year 30. In 2024 with
    // window 50 the pivot is 1974, so 30 becomes 1930 and then 2030, while 80 becomes 1980. A
    // window of 0 simply puts the year in the current century.
    if (lengths[yearIndex] <= 2) {
      int window = FormatSettings.TwoDigitYearCenturyWindow;
      int century = currentYear - window;
      year += century / 100 * 100;
      if (window > 0 && year < century) year += 100;
    }
  }
  // Impossible combinations fail here, such as day 31 in a 30-day month.
  return TryEncodeDate(year, month, day, date);
}

TDateTime StrToDate(const std::string& text) {
  TDateTime date;
  if (!TryStrToDate(text, date)) throw EConvertError("'" + text + "' is not a valid date");
  return date;
}

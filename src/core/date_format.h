// Short dates inside "一次" schedules. The text follows the user's short-date
// format when it was written and is read back with the format in force now,
// the way the runtime's date conversions do it.
#pragma once

#include <string>
#include <string_view>

namespace zorvik {

struct CalendarDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const CalendarDate&) const = default;
};

enum class DateOrder { YMD, MDY, DMY };

struct ShortDateFormat {
  DateOrder order = DateOrder::YMD;
  char separator = '/';
  bool padDay = false, padMonth = false, fourDigitYear = true;
  bool operator==(const ShortDateFormat&) const = default;
};

// The format used when the user's own cannot serve ("yyyy/M/d").
inline constexpr ShortDateFormat kFallbackDateFormat{};

// Reads a Windows short-date picture such as "yyyy/M/d" or "dd.MM.yyyy".
// A picture that would put "日" (or any other letter) into the text, or that
// lacks a day, month or year, yields the fallback format.
ShortDateFormat ShortDateFormatFromPicture(std::string_view picture);

// Month 1 to 12.
int DaysInMonth(int year, int month);

std::string DateToStr(const CalendarDate& date, const ShortDateFormat& format);

// Fails with "'%s' is not a valid date". A two-digit year lands in the
// century window around `currentYear`; a text with only two numbers takes
// `currentYear` as its year.
CalendarDate StrToDate(std::string_view text, const ShortDateFormat& format, int currentYear);

}  // namespace zorvik

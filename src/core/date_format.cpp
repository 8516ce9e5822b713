#include "date_format.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "error.h"

namespace zorvik {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

namespace {

// Separators that can stand between the numbers of a date without being
// mistaken for part of a number or for a quoted literal.
bool IsSeparator(char c) {
  return c == '/' || c == '-' || c == '.' || c == ',' || c == ':' || c == '_' || c == '\\';
}

std::string Padded(int value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

ShortDateFormat ShortDateFormatFromPicture(std::string_view picture) {
  // A usable picture is exactly three runs of d, M and y joined by one and the
  // same separator. Day or month names ("ddd", "MMM"), era or literal text and
  // anything else would not read back as numbers, so those get the fallback.
  struct Run {
    char letter;
    std::size_t length;
  };
  std::vector<Run> runs;
  std::optional<char> separator;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == 'd' || c == 'M' || c == 'y') {
      std::size_t j = i;
      while (j < picture.size() && picture[j] == c) ++j;
      runs.push_back({c, j - i});
      i = j;
      if (i == picture.size()) break;
      if (runs.size() == 3 || !IsSeparator(picture[i])) return kFallbackDateFormat;
      if (separator && *separator != picture[i]) return kFallbackDateFormat;
      separator = picture[i];
      ++i;
    } else {
      return kFallbackDateFormat;
    }
  }
  if (runs.size() != 3) return kFallbackDateFormat;

  ShortDateFormat format;
  format.separator = *separator;
  std::string order;
  for (const Run& run : runs) {
    order.push_back(run.letter);
    switch (run.letter) {
      case 'd':
        if (run.length > 2) return kFallbackDateFormat;
        format.padDay = run.length == 2;
        break;
      case 'M':
        if (run.length > 2) return kFallbackDateFormat;
        format.padMonth = run.length == 2;
        break;
      default:
        if (run.length != 2 && run.length != 4) return kFallbackDateFormat;
        format.fourDigitYear = run.length == 4;
        break;
    }
  }
  if (order == "yMd") {
    format.order = DateOrder::YMD;
  } else if (order == "Mdy") {
    format.order = DateOrder::MDY;
  } else if (order == "dMy") {
    format.order = DateOrder::DMY;
  } else {
    return kFallbackDateFormat;
  }
  return format;
}

std::string DateToStr(const CalendarDate& date, const ShortDateFormat& format) {
  const std::string year =
      format.fourDigitYear ? Padded(date.year, 4) : Padded(((date.year % 100) + 100) % 100, 2);
  const std::string month = Padded(date.month, format.padMonth ? 2 : 1);
  const std::string day = Padded(date.day, format.padDay ? 2 : 1);
  const std::string sep(1, format.separator);
  switch (format.order) {
    case DateOrder::YMD: return year + sep + month + sep + day;
    case DateOrder::MDY: return month + sep + day + sep + year;
    case DateOrder::DMY: return day + sep + month + sep + year;
  }
  return {};
}

CalendarDate StrToDate(std::string_view text, const ShortDateFormat& format, int currentYear) {
  auto fail = [&] { return QuotedError("", std::string(text), " is not a valid date"); };

  struct Number {
    int value;
    std::size_t digits;
  };
  std::vector<Number> numbers;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  for (;;) {
    skipBlanks();
    const std::size_t start = i;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // More than four digits fits no field of a date.
      if (i - start == 4) throw fail();
      value = value * 10 + (text[i] - '0');
      ++i;
    }
    if (i == start) throw fail();
    numbers.push_back({value, i - start});
    skipBlanks();
    if (i == text.size()) break;
    if (text[i] != format.separator || numbers.size() == 3) throw fail();
    ++i;
  }
  if (numbers.size() < 2) throw fail();

  CalendarDate date;
  Number year{currentYear, 4};
  if (numbers.size() == 2) {
    // Without a year the other two keep their relative order.
    const bool dayFirst = format.order == DateOrder::DMY;
    date.day = numbers[dayFirst ? 0 : 1].value;
    date.month = numbers[dayFirst ? 1 : 0].value;
  } else {
    switch (format.order) {
      case DateOrder::YMD:
        year = numbers[0];
        date.month = numbers[1].value;
        date.day = numbers[2].value;
        break;
      case DateOrder::MDY:
        date.month = numbers[0].value;
        date.day = numbers[1].value;
        year = numbers[2];
        break;
      case DateOrder::DMY:
        date.day = numbers[0].value;
        date.month = numbers[1].value;
        year = numbers[2];
        break;
    }
  }
  std::int64_t fullYear = year.value;
  if (year.digits <= 2) {
    // A short year is the one within fifty years either side of now.
    const std::int64_t pivot = std::int64_t{currentYear} - 50;
    fullYear += pivot - ((pivot % 100) + 100) % 100;
    if (fullYear < pivot) fullYear += 100;
  }
  if (fullYear < 1 || fullYear > 9999) throw fail();
  date.year = static_cast<int>(fullYear);
  if (date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > DaysInMonth(date.year, date.month)) {
    throw fail();
  }
  return date;
}

}  // namespace zorvik

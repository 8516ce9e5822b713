/*
 * Tests ShortDateFormat, which records the part order, the separator, and three flags.
 * ShortDateFormatFromPicture reads a format from a numeric date picture and falls back to
 * kFallbackDateFormat for any picture it cannot reproduce. DateToStr writes a CalendarDate under a
 * format, and StrToDate reads text back using the current year for a missing or two-digit year.
 * StrToDate throws Error with a fixed message on bad input. The last test checks that each written
 * date reads back unchanged.
 */
#include "date_format.h"

#include <gtest/gtest.h>

#include <string>

#include "error.h"

namespace zorvik {
namespace {

// A default-constructed format is the same as the one read from "yyyy/M/d". The flags after the
// separator are: pad the month, pad the day (always set together in these cases), and keep a
// four-digit year.
constexpr ShortDateFormat kYmdSlash{};
constexpr ShortDateFormat kYmdDash{DateOrder::YMD, '-', true, true, true};
constexpr ShortDateFormat kDmyDot{DateOrder::DMY, '.', true, true, true};
constexpr ShortDateFormat kMdySlash{DateOrder::MDY, '/', false, false, true};
constexpr ShortDateFormat kDmyShortYear{DateOrder::DMY, '/', false, false, false};

TEST(ShortDateFormatFromPicture, ReadsNumericPictures) {
  struct Case {
    std::string picture;
    ShortDateFormat format;
  };
  const Case cases[] = {
      {"yyyy/M/d", kYmdSlash},
      {"yyyy-MM-dd", kYmdDash},
      {"dd.MM.yyyy", kDmyDot},
      {"M/d/yyyy", kMdySlash},
      {"d/M/yy", kDmyShortYear},
      {"MM/dd/yy", {DateOrder::MDY, '/', true, true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortDateFormatFromPicture(c.picture), c.format) << c.picture;
}

// Every picture below is refused, whether it has literal text, an era, names, a missing or extra
// part, mixed separators, no separator, year-day-month order, a one- or three-letter year, spaced
// separators, a leading or trailing separator, or is empty.
TEST(ShortDateFormatFromPicture, FallsBackForPicturesThatDoNotReadBack) {
  const std::string pictures[] = {
      "yyyy'年'M'月'd'日'", "yyyy年M月d日", "d MMM yyyy", "dddd, d MMMM yyyy", "ggyy/M/d",
      "yyyy/M",            "yyyy/M/d/d",   "yyyy/M-d",   "yyyyMMdd",          "yyyy/d/M",
      "y/M/d",             "yyy/M/d",      "d. M. yyyy", "/yyyy/M/d",         "yyyy/M/d/",
      "",
      // Day and month names between plain separators: "Wed", "May", "星期三", "五月" would not read back.
      "ddd/M/yyyy",        "yyyy-M-dddd",  "dd-MMM-yyyy", "MMMM/d/yyyy",       "yyyy.MMM.d",
  };
  for (const std::string& picture : pictures) {
    EXPECT_EQ(ShortDateFormatFromPicture(picture), kFallbackDateFormat) << picture;
  }
  // The fallback writes year, month and day with slashes and no padding.
  EXPECT_EQ(DateToStr({2024, 5, 1}, kFallbackDateFormat), "2024/5/1");
}

TEST(DateToStr, WritesInTheFormatsOrderAndPadding) {
  struct Case {
    CalendarDate date;
    ShortDateFormat format;
    std::string text;
  };
  const Case cases[] = {
      {{2024, 5, 1}, kYmdSlash, "2024/5/1"},
      {{2024, 12, 31}, kYmdSlash, "2024/12/31"},
      {{2024, 5, 1}, kYmdDash, "2024-05-01"},
      {{2024, 5, 1}, kDmyDot, "01.05.2024"},
      {{2024, 5, 1}, kMdySlash, "5/1/2024"},
      {{2005, 5, 1}, kDmyShortYear, "1/5/05"},
      {{999, 1, 2}, kYmdSlash, "0999/1/2"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateToStr(c.date, c.format), c.text);
}

TEST(StrToDate, ReadsDatesInTheFormatsOrder) {
  struct Case {
    std::string text;
    ShortDateFormat format;
    int currentYear;
    CalendarDate date;
  };
  // Spaces around each number are allowed. Whether a date exists is checked: 2024 and 2000 are
  // leap years.
  const Case cases[] = {
      {"2024/5/1", kYmdSlash, 2024, {2024, 5, 1}},
      {"2024/05/01", kYmdSlash, 2024, {2024, 5, 1}},  // padding is optional either way
      {"2024-5-1", kYmdDash, 2024, {2024, 5, 1}},
      {"01.05.2024", kDmyDot, 2024, {2024, 5, 1}},
      {"5/1/2024", kMdySlash, 2024, {2024, 5, 1}},
      {" 2024 / 5 / 1 ", kYmdSlash, 2024, {2024, 5, 1}},
      {"2024/2/29", kYmdSlash, 2024, {2024, 2, 29}},
      {"2000/2/29", kYmdSlash, 2024, {2000, 2, 29}},
      {"2023/12/31", kYmdSlash, 2024, {2023, 12, 31}},
      // Two numbers: the year is this year's.
      {"5/1", kYmdSlash, 2030, {2030, 5, 1}},
      {"5/1", kMdySlash, 2030, {2030, 5, 1}},
      {"1/5", kDmyShortYear, 2030, {2030, 5, 1}},
      // Two-digit years fall within fifty years of now.
      {"1/5/24", kDmyShortYear, 2024, {2024, 5, 1}},
      {"1/5/73", kDmyShortYear, 2024, {2073, 5, 1}},
      {"1/5/74", kDmyShortYear, 2024, {1974, 5, 1}},
      {"1/5/99", kDmyShortYear, 2024, {1999, 5, 1}},
      {"1/5/0", kDmyShortYear, 2024, {2000, 5, 1}},
      {"1/5/50", kDmyShortYear, 2100, {2050, 5, 1}},
      {"1/5/49", kDmyShortYear, 2100, {2149, 5, 1}},
      // Four digits are taken as written, even in a two-digit format.
      {"1/5/0024", kDmyShortYear, 2024, {24, 5, 1}},
      {"1/5/2024", kDmyShortYear, 1990, {2024, 5, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrToDate(c.text, c.format, c.currentYear), c.date) << c.text;
  }
}

// The message quotes the input exactly as given, spaces included.
TEST(StrToDate, RejectsWithTheRuntimeMessage) {
  struct Case {
    std::string text;
    ShortDateFormat format;
  };
  const Case cases[] = {
      {"", kYmdSlash},
      {"   ", kYmdSlash},
      {"2024", kYmdSlash},
      {"2023/2/29", kYmdSlash},  // not a leap year
      {"1900/2/29", kYmdSlash},
      {"2024/4/31", kYmdSlash},
      {"2024/13/1", kYmdSlash},
      {"2024/0/1", kYmdSlash},
      {"2024/1/0", kYmdSlash},
      {"0000/1/1", kYmdSlash},
      {"2024/5/1/", kYmdSlash},
      {"/2024/5/1", kYmdSlash},
      {"2024/5/1/2", kYmdSlash},
      {"2024//1", kYmdSlash},
      {"2024-5-1", kYmdSlash},  // written under another separator
      {"2024/5/1日", kYmdSlash},
      {"2024/5/-1", kYmdSlash},
      {"+2024/5/1", kYmdSlash},
      {"12024/5/1", kYmdSlash},
      {"2024/00005/1", kYmdSlash},
      {"2024 5/1", kYmdSlash},
      {"01.05.2024", kYmdSlash},
      {"13.31.2024", kDmyDot},  // day first, so 31 is the month
  };
  for (const Case& c : cases) {
    try {
      StrToDate(c.text, c.format, 2024);
      ADD_FAILURE() << "accepted '" << c.text << "'";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "'" + c.text + "' is not a valid date");
    }
  }
}

// With current year 2024, the short-year format writes 1999 as "99", which reads back as 1999. It
// writes 2049 as "49", read as 2049, and 2000 as "00", read as 2000. All three lie inside the
// window.
TEST(StrToDate, ReadsBackWhatDateToStrWrote) {
  const ShortDateFormat formats[] = {kYmdSlash, kYmdDash, kDmyDot, kMdySlash, kDmyShortYear};
  const CalendarDate dates[] = {{2024, 2, 29}, {1999, 12, 31}, {2000, 1, 1}, {2049, 7, 4}};
  for (const ShortDateFormat& format : formats) {
    for (const CalendarDate& date : dates) {
      const std::string text = DateToStr(date, format);
      EXPECT_EQ(StrToDate(text, format, 2024), date) << text;
    }
  }
}

}  // namespace
}  // namespace zorvik

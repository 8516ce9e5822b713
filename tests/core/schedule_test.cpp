/*
 * Exercises the schedule matcher and its calendar helpers against fixed clock readings. Match
 * parses a schedule text and asks ScheduleIsDue, with a FakeCounters supplying idle and uptime
 * minutes and with kFallbackDateFormat, and tables of text, reading and counter values give the
 * expected answer. Further tests pin down idle minutes from wrapping tick counts, the weekly day
 * rewrite, minute stepping across days, months, leap days and years, which field conversion throws
 * Error and at which readings, which counter each kind reads, date formats for one-time dates, and
 * that NextDueMinute agrees with a minute-by-minute walk.
 */
#include "schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "calendar.h"
#include "error.h"

namespace zorvik {
namespace {

// Returns fixed minute counts and counts each read, so a test can check that a kind reads only the
// counter it needs.
class FakeCounters : public MinuteCounters {
 public:
  FakeCounters(std::uint32_t idle, std::uint32_t uptime) : idle_(idle), uptime_(uptime) {}
  std::uint32_t ReadIdleMinutes() override {
    ++idleReads;
    return idle_;
  }
  std::uint32_t ReadUptimeMinutes() override {
    ++uptimeReads;
    return uptime_;
  }
  int idleReads = 0, uptimeReads = 0;

 private:
  std::uint32_t idle_, uptime_;
};

// year, month, day, day of week, hour, minute: the order a reader says a date in.
ClockReading At(int year, int month, int day, int dayOfWeek, int hour, int minute) {
  // Designated initializers must follow declaration order, and ClockReading declares dayOfWeek
  // before day, so the arguments are reordered here.
  return {.year = year, .month = month, .dayOfWeek = dayOfWeek, .day = day, .hour = hour,
          .minute = minute};
}

// 2024-05-01 was a Wednesday.
const ClockReading kWed0801 = At(2024, 5, 1, 3, 8, 1);

// ParseSchedule's result is dereferenced unchecked, so the text must have a prefix the parser
// knows; a bad field shows up later as an Error from ScheduleIsDue.
bool Match(const std::string& text, const ClockReading& clock, std::uint32_t idle = 0,
           std::uint32_t uptime = 0) {
  FakeCounters counters(idle, uptime);
  return ScheduleIsDue(*ParseSchedule(text), clock, counters, kFallbackDateFormat);
}

TEST(MinutesFromTicks, TruncatesAndSurvivesTheTickWrap) {
  struct Case {
    std::uint32_t now, lastInput, idle;
  };
  // Inputs are milliseconds and results whole minutes, truncated: 59999 ms gives 0 and 60000 gives
  // 1. Across the wrap the unsigned difference still counts, so now 0 and lastInput 0xFFFFFFFF -
  // 59999 are 60000 ms apart and give 1; 0xFFFFFFFF ms is 71582.8 minutes and gives 71582.
  const Case idle[] = {
      {0, 0, 0},
      {59999, 0, 0},
      {60000, 0, 1},
      {600000, 0, 10},
      {659999, 0, 10},
      {660000, 0, 11},
      {600005, 5, 10},
      // The count passed 2^32 between the last input and now.
      {0, 0xFFFFFFFFu - 59999, 1},
      {10, 0xFFFFFFFFu, 0},
      {599000, 0xFFFFFFFFu - 999, 10},
      {0xFFFFFFFFu, 0, 71582},
  };
  for (const Case& c : idle) {
    EXPECT_EQ(IdleMinutesFromTicks(c.now, c.lastInput), c.idle) << c.now << " " << c.lastInput;
  }
}

// Only the exact text 7 becomes 0; 07, 7 followed by a space, and the empty text come back as
// given.
TEST(WeeklyDayField, RewritesOnlyASeven) {
  EXPECT_EQ(WeeklyDayField("7"), "0");
  EXPECT_EQ(WeeklyDayField("0"), "0");
  EXPECT_EQ(WeeklyDayField("1"), "1");
  EXPECT_EQ(WeeklyDayField("07"), "07");
  EXPECT_EQ(WeeklyDayField("7 "), "7 ");
  EXPECT_EQ(WeeklyDayField(""), "");
}

TEST(Calendar, StepsMinutesAcrossDaysMonthsYearsAndLeapDays) {
  struct Case {
    ClockReading from;
    std::int64_t minutes;
    ClockReading to;
  };
  // The day of week moves with the date: Friday 2024-05-31 23:59 plus one minute is Saturday
  // 2024-06-01 00:00. 2024 has 29 February and 2023 does not, and -1 minute steps back across a
  // month end.
  const Case cases[] = {
      {At(2024, 5, 31, 5, 23, 59), 1, At(2024, 6, 1, 6, 0, 0)},
      {At(2024, 12, 31, 2, 23, 30), 45, At(2025, 1, 1, 3, 0, 15)},
      {At(2024, 2, 28, 3, 12, 0), 24 * 60, At(2024, 2, 29, 4, 12, 0)},
      {At(2023, 2, 28, 2, 12, 0), 24 * 60, At(2023, 3, 1, 3, 12, 0)},
      {At(2024, 3, 1, 5, 0, 0), -1, At(2024, 2, 29, 4, 23, 59)},
      {At(2024, 5, 15, 3, 8, 1), 14 * 24 * 60, At(2024, 5, 29, 3, 8, 1)},
  };
  for (const Case& c : cases) {
    const ClockReading got = MinutesAfter(c.from, c.minutes);
    EXPECT_EQ(std::tie(got.year, got.month, got.day, got.dayOfWeek, got.hour, got.minute),
              std::tie(c.to.year, c.to.month, c.to.day, c.to.dayOfWeek, c.to.hour, c.to.minute))
        << c.minutes << " minutes after " << c.from.year << "-" << c.from.month << "-" << c.from.day;
    // MinutesBetween must undo MinutesAfter in every case, the negative one included.
    EXPECT_EQ(MinutesBetween(c.from, c.to), c.minutes);
  }
}

TEST(ScheduleIsDue, ComparesEachKindWithTheClockAndCounters) {
  struct Case {
    std::string text;
    ClockReading clock;
    std::uint32_t idle, uptime;
    bool due;
  };
  // Idle matches only the exact minute count, so 9 and 11 fail. Weekday 7 and 0 both mean Sunday,
  // but 07 is not rewritten and fails on Sunday. An after-boot time is hours times 60 plus
  // minutes, compared with the uptime without wrapping: 35791394 hours and 7 minutes are
  // 2147483647 minutes. An interval is due where the minutes from its start, forward or back
  // within the day, divide by the step: every 45 minutes from 10:00 matches 9:15 and not 9:30.
  const Case cases[] = {
      {"空闲10分钟", kWed0801, 10, 0, true},
      {"空闲10分钟", kWed0801, 9, 0, false},
      {"空闲10分钟", kWed0801, 11, 0, false},
      {"空闲0分钟", kWed0801, 0, 0, true},
      {"空闲010分钟", kWed0801, 10, 0, true},

      {"一次2024/5/1日8时1分", kWed0801, 0, 0, true},
      {"一次2024/5/1日8时1分", At(2024, 5, 1, 0, 8, 1), 0, 0, true},  // day of week is ignored
      {"一次2024/5/1日8时1分", At(2025, 5, 1, 4, 8, 1), 0, 0, false},
      {"一次2024/5/1日8时1分", At(2024, 6, 1, 6, 8, 1), 0, 0, false},
      {"一次2024/5/1日8时1分", At(2024, 5, 2, 4, 8, 1), 0, 0, false},
      {"一次2024/5/1日8时1分", At(2024, 5, 1, 3, 9, 1), 0, 0, false},
      {"一次2024/5/1日8时1分", At(2024, 5, 1, 3, 8, 2), 0, 0, false},
      {"一次2024/05/01日08时01分", kWed0801, 0, 0, true},

      {"每天8时1分", kWed0801, 0, 0, true},
      {"每天8时1分", At(2024, 5, 1, 3, 8, 2), 0, 0, false},
      {"每天8时1分", At(2024, 5, 1, 3, 20, 1), 0, 0, false},
      {"每天0时0分", At(2024, 12, 31, 2, 0, 0), 0, 0, true},
      {"每天8时05分", At(2024, 5, 1, 3, 8, 5), 0, 0, true},

      {"每周7日22时5分", At(2024, 5, 5, 0, 22, 5), 0, 0, true},
      {"每周0日22时5分", At(2024, 5, 5, 0, 22, 5), 0, 0, true},
      {"每周07日22时5分", At(2024, 5, 5, 0, 22, 5), 0, 0, false},
      {"每周7日22时5分", At(2024, 5, 4, 6, 22, 5), 0, 0, false},
      {"每周1日8时0分", At(2024, 5, 6, 1, 8, 0), 0, 0, true},
      {"每周1日8时0分", At(2024, 5, 5, 0, 8, 0), 0, 0, false},
      {"每周3日8时1分", kWed0801, 0, 0, true},

      {"每月31日0时0分", At(2024, 5, 31, 5, 0, 0), 0, 0, true},
      {"每月31日0时0分", At(2024, 4, 30, 2, 0, 0), 0, 0, false},
      {"每月1日8时1分", kWed0801, 0, 0, true},
      {"每月1日8时1分", At(2024, 6, 1, 6, 8, 2), 0, 0, false},

      {"每年2月29日0时0分", At(2024, 2, 29, 4, 0, 0), 0, 0, true},
      {"每年2月29日0时0分", At(2023, 2, 28, 2, 0, 0), 0, 0, false},
      {"每年2月29日0时0分", At(2023, 3, 1, 3, 0, 0), 0, 0, false},
      {"每年10月1日0时0分", At(2024, 10, 1, 2, 0, 0), 0, 0, true},
      {"每年10月1日0时0分", At(2024, 11, 1, 5, 0, 0), 0, 0, false},
      {"每年10月1日0时0分", At(2024, 10, 2, 3, 0, 0), 0, 0, false},

      {"开机0时0分", kWed0801, 0, 0, true},
      {"开机0时0分", kWed0801, 0, 1, false},
      {"开机0时90分", kWed0801, 0, 90, true},
      {"开机1时30分", kWed0801, 0, 90, true},
      {"开机1时30分", kWed0801, 0, 91, false},
      // A negative total is not the same minute as a huge uptime.
      {"开机0时-1分", kWed0801, 0, 0xFFFFFFFFu, false},
      {"开机-1时0分", kWed0801, 0, 0xFFFFFFFFu - 59, false},
      // 71582789 hours are 2^32 + 44 minutes, which is not 44 minutes.
      {"开机71582789时0分", kWed0801, 0, 44, false},
      {"开机35791394时7分", kWed0801, 0, 2147483647u, true},

      {"每隔30分开始8时0分", At(2024, 5, 1, 3, 8, 0), 0, 0, true},
      {"每隔30分开始8时0分", At(2024, 5, 1, 3, 8, 30), 0, 0, true},
      {"每隔30分开始8时0分", At(2024, 5, 1, 3, 7, 30), 0, 0, true},
      {"每隔30分开始8时0分", At(2024, 5, 1, 3, 0, 0), 0, 0, true},
      {"每隔30分开始8时0分", At(2024, 5, 1, 3, 8, 15), 0, 0, false},
      {"每隔45分开始10时0分", At(2024, 5, 1, 3, 9, 15), 0, 0, true},
      {"每隔45分开始10时0分", At(2024, 5, 1, 3, 9, 30), 0, 0, false},
      {"每隔-30分开始8时0分", At(2024, 5, 1, 3, 7, 30), 0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Match(c.text, c.clock, c.idle, c.uptime), c.due)
        << c.text << " at " << c.clock.year << "-" << c.clock.month << "-" << c.clock.day << " "
        << c.clock.hour << ":" << c.clock.minute << " idle " << c.idle << " uptime " << c.uptime;
  }
}

// The step count restarts at midnight, so the last step of a day can be short.
TEST(ScheduleIsDue, IntervalPhaseOverAWholeDay) {
  struct Case {
    std::string text;
    int dueMinutes;
    int firstDue, lastDue;  // minutes of the day
  };
  // A step of 7 from 0:00 is due at minutes 0, 7, … 1435, which is 206 minutes ending at 23:55.
  // From 23:50 with a step of 25 the phase is 1430 mod 25 = 5, giving 0:05, 0:30, … 23:50, which
  // is 58 minutes. A step of 1440 or more is due once, at the start time.
  const Case cases[] = {
      {"每隔7分开始0时0分", 206, 0, 23 * 60 + 55},
      {"每隔30分开始8时0分", 48, 0, 23 * 60 + 30},
      {"每隔1分开始23时59分", 1440, 0, 23 * 60 + 59},
      {"每隔1440分开始0时0分", 1, 0, 0},
      {"每隔1440分开始12时0分", 1, 12 * 60, 12 * 60},
      {"每隔2000分开始0时0分", 1, 0, 0},
      {"每隔25分开始23时50分", 58, 5, 23 * 60 + 50},
  };
  for (const Case& c : cases) {
    int count = 0, first = -1, last = -1;
    for (int minute = 0; minute < 24 * 60; ++minute) {
      if (Match(c.text, At(2024, 5, 1, 3, minute / 60, minute % 60))) {
        ++count;
        if (first < 0) first = minute;
        last = minute;
      }
    }
    EXPECT_EQ(count, c.dueMinutes) << c.text;
    EXPECT_EQ(first, c.firstDue) << c.text;
    EXPECT_EQ(last, c.lastDue) << c.text;
  }
}

// A field is converted only once the comparisons before it hold, so a bad
// field fails at some readings of the clock and is harmless at others.
TEST(ScheduleIsDue, FailsOnlyWhenABadFieldIsReached) {
  struct Case {
    std::string text;
    ClockReading clock;
    std::string error;  // empty: not due, no failure
  };
  // Fields are compared in order and the check stops at the first mismatch, so 每天8时x分 throws at
  // 8:01 but not at 9:01, where the hour already differs. When no 时 follows the hour, as in 8点1分,
  // the rest of the text is taken as the hour. A step of 0 throws at every reading.
  const Case cases[] = {
      {"每天8时x分", kWed0801, "'x' is not a valid integer value"},
      {"每天8时x分", At(2024, 5, 1, 3, 9, 1), ""},
      {"每天x时1分", At(2024, 5, 1, 3, 9, 1), "'x' is not a valid integer value"},
      {"每天8时", kWed0801, "'' is not a valid integer value"},
      {"每周3日8时分", kWed0801, "'' is not a valid integer value"},
      {"每周3日8时分", At(2024, 5, 2, 4, 8, 1), ""},
      {"每周日8时1分", kWed0801, "'' is not a valid integer value"},
      {"每月1日8点1分", kWed0801, "'8点1分' is not a valid integer value"},
      {"每月2日8点1分", kWed0801, ""},
      {"每年5月1日 8时1分", kWed0801, "' 8' is not a valid integer value"},
      {"每年5月x日8时1分", kWed0801, "'x' is not a valid integer value"},
      {"每年6月x日8时1分", kWed0801, ""},
      {"一次2024/5/1日x时1分", kWed0801, "'x' is not a valid integer value"},
      {"一次2024/5/1日x时1分", At(2024, 5, 2, 4, 8, 1), ""},
      {"一次2024/2/30日8时1分", kWed0801, "'2024/2/30' is not a valid date"},
      {"一次2024年5月1日8时1分", kWed0801, "'2024年5月1' is not a valid date"},
      {"空闲分钟", kWed0801, "'' is not a valid integer value"},
      {"开机0时x分", kWed0801, "'x' is not a valid integer value"},
      {"开机99999999999时0分", kWed0801, "'99999999999' is not a valid integer value"},
      {"每隔0分开始8时0分", kWed0801, "Division by zero"},
      {"每隔0分开始8时0分", At(2024, 5, 1, 3, 3, 33), "Division by zero"},
      {"每隔x分开始8时0分", kWed0801, "'x' is not a valid integer value"},
      // The start time is read before the step.
      {"每隔0分开始x时0分", kWed0801, "'x' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    // An empty error means the reading must simply not be due; a throw in this case would fail the
    // test as an uncaught exception.
    if (c.error.empty()) {
      EXPECT_FALSE(Match(c.text, c.clock)) << c.text;
      continue;
    }
    try {
      Match(c.text, c.clock);
      ADD_FAILURE() << "no failure for " << c.text;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << c.text;
    }
  }
}

TEST(ScheduleIsDue, ReadsACounterOnlyForTheKindThatNeedsIt) {
  struct Case {
    std::string text;
    int idleReads, uptimeReads;
  };
  const Case cases[] = {
      {"空闲10分钟", 1, 0},          {"开机0时5分", 0, 1},
      {"每天8时1分", 0, 0},          {"每周3日8时1分", 0, 0},
      {"每月1日8时1分", 0, 0},       {"每年5月1日8时1分", 0, 0},
      {"一次2024/5/1日8时1分", 0, 0}, {"每隔5分开始8时0分", 0, 0},
  };
  for (const Case& c : cases) {
    // New counters for each case, so the read counts belong to one schedule.
    FakeCounters counters(10, 5);
    ScheduleIsDue(*ParseSchedule(c.text), kWed0801, counters, kFallbackDateFormat);
    EXPECT_EQ(counters.idleReads, c.idleReads) << c.text;
    EXPECT_EQ(counters.uptimeReads, c.uptimeReads) << c.text;
  }
}

TEST(ScheduleIsDue, ReadsOnceDatesInTheGivenFormat) {
  // In this DMY format with '.', 01.05.2024 is 1 May 2024, and the slash form no longer reads as a
  // date.
  const ShortDateFormat dmy{DateOrder::DMY, '.', true, true, true};
  FakeCounters counters(0, 0);
  EXPECT_TRUE(ScheduleIsDue(ParseSchedule(ScheduleKind::Once, "一次01.05.2024日8时1分"), kWed0801, counters, dmy));
  EXPECT_THROW(ScheduleIsDue(ParseSchedule(ScheduleKind::Once, "一次2024/5/1日8时1分"), kWed0801, counters, dmy),
               Error);
  // A two-digit year is placed around the clock's own year.
  const ShortDateFormat shortYear{DateOrder::DMY, '/', false, false, false};
  // The two-digit year 24 is read as 2024 because the clock's own year is 2024.
  EXPECT_TRUE(ScheduleIsDue(ParseSchedule(ScheduleKind::Once, "一次1/5/24日8时1分"), kWed0801, counters, shortYear));
}

// The next due minute agrees with asking the matcher about every minute in
// turn, from readings at the edges of days, months and years.
TEST(NextDueMinute, IsTheFirstMinuteTheMatcherCallsDue) {
  const char* schedules[] = {"每天0时0分",         "每天23时59分",         "每周7日0时0分",
                             "每周1日12时30分",     "每月31日23时59分",     "每月29日0时0分",
                             "每年3月1日0时0分",    "每年12月31日23时59分", "每隔7分开始0时0分",
                             "每隔90分开始23时50分", "每隔-45分开始8时0分",   "每隔1440分开始23时58分",
                             "一次2025/3/1日0时0分", "一次2/29日6时0分"};
  const ClockReading froms[] = {At(2024, 2, 28, 3, 23, 59), At(2024, 12, 31, 2, 23, 59), At(2025, 1, 31, 5, 0, 0),
                                At(2025, 2, 28, 5, 12, 30)};
  // Where the walk finds nothing within 70 days, as for a yearly date far ahead, only a lower
  // bound is checked against NextDueMinute.
  constexpr std::int64_t kMinutesWalked = 70 * 24 * 60;
  for (const char* text : schedules) {
    const Schedule schedule = *ParseSchedule(text);
    for (const ClockReading& from : froms) {
      FakeCounters counters(0, 0);
      std::optional<std::int64_t> walked;
      try {
        // Walks forward one minute at a time and stops at the first due minute.
        for (std::int64_t m = 0; m < kMinutesWalked && !walked; ++m) {
          if (ScheduleIsDue(schedule, MinutesAfter(from, m), counters, kFallbackDateFormat)) walked = m;
        }
      } catch (const Error&) {
        // 29 February without a year is no date in 2025: the walk stops where the scan would report it.
      }
      std::optional<std::int64_t> found;
      try {
        // NextDueMinute's answer is turned into a minute count from the same start so the two can
        // be compared; an Error leaves it empty.
        if (auto next = NextDueMinute(schedule, from, kFallbackDateFormat)) found = MinutesBetween(from, *next);
      } catch (const Error&) {
      }
      if (walked) {
        EXPECT_EQ(found, walked) << text << " from " << from.year << "-" << from.month << "-" << from.day;
      } else {
        EXPECT_TRUE(!found || *found >= kMinutesWalked) << text << " from " << from.year << "-" << from.month;
      }
    }
  }
}

}  // namespace
}  // namespace zorvik

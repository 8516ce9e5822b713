/*
 * Tests the text forms the program stores. ScheduleKindOf tells the kind of a schedule from its
 * first two characters. ComposeScheduleText builds a schedule from ScheduleFields, and
 * SplitScheduleText cuts it back by position without ever failing. Wake settings and backup
 * arguments have their own compose and split pairs. StrToInt parses strictly and throws Error with
 * a fixed message. IntToStr and ZeroPadded write integers.
 */
#include "grammar.h"

#include <gtest/gtest.h>

#include <string>

#include "error.h"

namespace zorvik {
namespace {

using K = ScheduleKind;

// The prefix must sit at the very start, with its two characters in order. One character is not
// enough, and a truncated UTF-8 sequence yields no kind rather than a match.
TEST(ScheduleKindOf, DecidesByTheFirstTwoCharacters) {
  struct Case {
    std::string text;
    std::optional<ScheduleKind> kind;
  };
  const Case cases[] = {
      {"空闲10分钟", K::Idle},
      {"一次2024/5/1日8时0分", K::Once},
      {"每天8时0分", K::Daily},
      {"每周7日22时5分", K::Weekly},
      {"每月31日0时0分", K::Monthly},
      {"每年10月1日0时0分", K::Yearly},
      {"开机0时5分", K::AfterBoot},
      {"每隔30分开始8时0分", K::Interval},
      {"每天", K::Daily},  // the prefix alone is enough
      {"每", std::nullopt},
      {"", std::nullopt},
      {"每日8时0分", std::nullopt},
      {"天每8时0分", std::nullopt},
      {" 每天8时0分", std::nullopt},
      {"\xE6\xAF", std::nullopt},  // a cut-off first character
  };
  for (const Case& c : cases) EXPECT_EQ(ScheduleKindOf(c.text), c.kind) << c.text;
}

// Every kind as the editor writes it, and the same text taken apart again.
TEST(ScheduleText, ComposesAndSplitsEveryKind) {
  struct Case {
    ScheduleKind kind;
    ScheduleFields fields;
    std::string text;
  };
  // Each kind uses only its own fields. Yearly text puts the month before the day. The number
  // after-boot minutes carry (90 here) is not range-checked on either side of the round trip.
  const Case cases[] = {
      {K::Idle, {.n = "10"}, "空闲10分钟"},
      {K::Once, {.date = "2024/2/29", .hour = "23", .minute = "59"}, "一次2024/2/29日23时59分"},
      {K::Daily, {.hour = "8", .minute = "0"}, "每天8时0分"},
      {K::Weekly, {.week = "7", .hour = "22", .minute = "5"}, "每周7日22时5分"},
      {K::Monthly, {.day = "31", .hour = "0", .minute = "0"}, "每月31日0时0分"},
      {K::Yearly, {.day = "1", .month = "10", .hour = "0", .minute = "0"}, "每年10月1日0时0分"},
      {K::AfterBoot, {.hour = "0", .minute = "90"}, "开机0时90分"},
      {K::Interval, {.n = "15", .hour = "0", .minute = "0"}, "每隔15分开始0时0分"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComposeScheduleText(c.kind, c.fields), c.text);
    EXPECT_EQ(SplitScheduleText(c.kind, c.text), c.fields) << c.text;
    EXPECT_EQ(ScheduleKindOf(c.text), c.kind) << c.text;
  }
}

// An interval with no step yields an empty string rather than a text missing its number.
TEST(ScheduleText, IntervalWithoutStepComposesToNothing) {
  EXPECT_EQ(ComposeScheduleText(K::Interval, {.hour = "8", .minute = "0"}), "");
}

// Texts that did not come from the editor: the cut goes by position and never
// fails, whatever is left over ends up in the fields or is lost.
TEST(ScheduleText, SplitsMalformedTextsByPosition) {
  struct Case {
    ScheduleKind kind;
    std::string text;
    ScheduleFields fields;
  };
  // The first two characters are dropped whatever they are. A field runs up to its marker. Where
  // the marker is missing, as with "点" in place of "时", the rest stays in the earlier field. Text
  // after the last expected marker, such as "钟", is lost. In "每周日" the week is empty because "日"
  // follows at once.
  const Case cases[] = {
      {K::Idle, "空闲分钟", {}},
      {K::Idle, "空闲", {}},
      {K::Idle, "空闲10", {.n = "10"}},
      {K::Daily, "每天8时05分", {.hour = "8", .minute = "05"}},
      {K::Daily, "每天8时", {.hour = "8"}},
      {K::Daily, "每天8", {.hour = "8"}},
      {K::Daily, "每天8时30", {.hour = "8", .minute = "30"}},
      {K::Daily, "每天8时0分钟", {.hour = "8", .minute = "0"}},
      // Two one-byte characters in place of the prefix are skipped all the same.
      {K::Daily, "ab8时0分", {.hour = "8", .minute = "0"}},
      {K::Daily, "每天8点0分", {.hour = "8点0分"}},
      {K::Weekly, "每周日8时0分", {.week = "", .hour = "8", .minute = "0"}},
      {K::Weekly, "每周07日8时0分", {.week = "07", .hour = "8", .minute = "0"}},
      {K::Yearly, "每年2月29日", {.day = "29", .month = "2"}},
      {K::Yearly, "每年2月", {.month = "2"}},
      // "分开始" is skipped by count, not checked.
      {K::Interval, "每隔30分XY8时0分", {.n = "30", .hour = "8", .minute = "0"}},
      {K::Interval, "每隔30分开", {.n = "30"}},
      {K::Interval, "每隔30", {.n = "30"}},
      {K::Interval, "每隔分开始8时0分", {.n = "", .hour = "8", .minute = "0"}},
      {K::Once, "一次2024-05-01日8时0分", {.date = "2024-05-01", .hour = "8", .minute = "0"}},
      {K::AfterBoot, "开机时分", {}},
      // Bytes that are not UTF-8 are carried along, not dropped.
      {K::Daily, "每天\xFF时\xE6分", {.hour = "\xFF", .minute = "\xE6"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitScheduleText(c.kind, c.text), c.fields) << c.text;
}

TEST(TaskTypeNamed, FindsOnlyExactNames) {
  // Only an exact name matches: a shorter prefix or a trailing space finds nothing.
  EXPECT_EQ(TaskTypeNamed("提醒"), TaskType::Reminder);
  EXPECT_EQ(TaskTypeNamed("休眠计算机"), TaskType::Hibernate);
  EXPECT_EQ(TaskTypeNamed("备份文件"), TaskType::BackupFile);
  EXPECT_EQ(TaskTypeNamed("备份文件夹"), TaskType::BackupFolder);
  EXPECT_EQ(TaskTypeNamed("备份"), std::nullopt);
  EXPECT_EQ(TaskTypeNamed("提醒 "), std::nullopt);
  EXPECT_EQ(TaskTypeNamed(""), std::nullopt);
}

TEST(WakeSetting, Splits) {
  struct Case {
    std::string text;
    WakeSetting wake;
  };
  // An empty text reads as no wake. Otherwise the fields are the day part with its unit, the bare
  // day number, the hour, and the minute. Whatever is present is filled, and the rest is left
  // empty.
  const Case cases[] = {
      {"不唤醒", {"不唤醒", "", "", ""}},
      {"", {"不唤醒", "", "", ""}},
      {"第2天7时30分唤醒", {"第2天", "2", "7", "30"}},
      {"第9天0时0分唤醒", {"第9天", "9", "0", "0"}},
      {"第12天23时5分唤醒", {"第12天", "12", "23", "5"}},
      {"第2天", {"第2天", "2", "", ""}},
      {"第2", {"第2", "2", "", ""}},
      {"第2天7时", {"第2天", "2", "7", ""}},
      {"天7时30分唤醒", {"天", "", "7", "30"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitWakeSetting(c.text), c.wake) << c.text;
}

TEST(WakeSetting, ComposesAndReadsBack) {
  // Hour and minute are dropped when the day choice means no wake.
  EXPECT_EQ(ComposeWakeSetting("不唤醒", 7, 30), "不唤醒");
  const std::string text = ComposeWakeSetting("第2天", 7, 5);
  // The minute is written unpadded: 5 stays "5".
  EXPECT_EQ(text, "第2天7时5分唤醒");
  EXPECT_EQ(SplitWakeSetting(text), (WakeSetting{"第2天", "2", "7", "5"}));
}

TEST(BackupArgument, Splits) {
  struct Case {
    std::string text;
    BackupArgument backup;
  };
  // Splits on "*" into source, destination and overwrite flag. Missing parts are empty, and
  // anything after the third part is dropped.
  const Case cases[] = {
      {"D:\\文档\\a.doc*E:\\备份*1", {"D:\\文档\\a.doc", "E:\\备份", "1"}},
      {"a*b*0", {"a", "b", "0"}},
      {"a*b", {"a", "b", ""}},
      {"a", {"a", "", ""}},
      {"", {"", "", ""}},
      {"**1", {"", "", "1"}},
      {"a*b*1*c*d", {"a", "b", "1"}},
      {"a*b*1*", {"a", "b", "1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitBackupArgument(c.text), c.backup) << c.text;
}

TEST(BackupArgument, ComposesAndReadsBack) {
  for (bool overwrite : {true, false}) {
    const std::string text = ComposeBackupArgument("C:\\数据", "D:\\备份", overwrite);
    EXPECT_EQ(text, overwrite ? "C:\\数据*D:\\备份*1" : "C:\\数据*D:\\备份*0");
    EXPECT_EQ(SplitBackupArgument(text),
              (BackupArgument{"C:\\数据", "D:\\备份", overwrite ? "1" : "0"}));
  }
}

TEST(StrToInt, ConvertsSignedDecimals) {
  struct Case {
    std::string text;
    std::int32_t value;
  };
  // An optional sign and any number of leading zeros are accepted, across the full 32-bit range.
  const Case cases[] = {
      {"0", 0},          {"7", 7},
      {"05", 5},         {"0000000000000000000042", 42},
      {"-1", -1},        {"+15", 15},
      {"-0", 0},         {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RejectsEverythingElseWithTheRuntimeMessage) {
  // Refused: surrounding spaces, unit suffixes, exponents, hex in both notations, doubled or mixed
  // signs, full-width digits, and values one past either 32-bit limit. The message quotes the text
  // as given.
  const std::string texts[] = {
      "",   "-",    "+",     " 5",   "5 ",         "5分",        "1e3",         "$1F", "0x1F",
      "--1", "+-1", "1.0",  "１",    "2147483648", "-2147483649", "99999999999999999999",
  };
  for (const std::string& text : texts) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
  }
}

TEST(IntToStr, WritesWithoutPadding) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(5), "5");
  EXPECT_EQ(IntToStr(-12), "-12");
  // The most negative 64-bit value is written in full.
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

TEST(ZeroPadded, FillsWithZerosUpToTheDigitsAndNeverCuts) {
  EXPECT_EQ(ZeroPadded(7, 2), "07");
  EXPECT_EQ(ZeroPadded(0, 3), "000");
  EXPECT_EQ(ZeroPadded(2024, 4), "2024");
  EXPECT_EQ(ZeroPadded(12345, 2), "12345");
  // The sign comes first and the magnitude is padded: -5 to two digits gives "-05". A value longer
  // than the width is kept whole.
  EXPECT_EQ(ZeroPadded(-5, 2), "-05");
}

}  // namespace
}  // namespace zorvik

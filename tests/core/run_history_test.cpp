/*
 * Checks the run history at three levels: an entry's one-line text form, the HistoryRing that
 * keeps entries as numbered values in a MemoryStore, and the CSV export. EntryAt builds entries
 * that differ only in minute and argument, so whole entries can be compared with ==. The ring
 * tests write through HistoryRing and then overwrite the store's values by hand to see how reading
 * and writing cope with damage. The Finish test uses the HistoryMark that Record returns to show
 * when an end rewrites its start and when it becomes a line of its own.
 */
#include "run_history.h"

#include <gtest/gtest.h>

#include "grammar.h"

namespace zorvik {
namespace {

// Builds an entry for 2026-12-13 10:<minute> in slot 3 with a fixed schedule and type. The
// ClockReading order is year, month, day of week (0 here), day, hour, minute, which the CSV test
// below shows as 2026-12-13 10:05 for minute 5.
HistoryEntry EntryAt(int minute, std::string argument = "喝水") {
  HistoryEntry entry;
  entry.when = ClockReading{2026, 12, 0, 13, 10, minute};
  entry.slot = 3;
  entry.scheduleText = "每天10时30分";
  entry.taskTypeName = "提醒";
  entry.taskArgument = std::move(argument);
  return entry;
}

TEST(HistoryEntryText, EveryFieldComesBackAsItWas) {
  // The argument carries CR LF and a 0x1F byte, the byte the encoded text puts between fields; the
  // literal is split after \x1F so the hex escape ends there.
  HistoryEntry entry = EntryAt(5, "两行\r\n提示，含\x1F" "分隔符");
  entry.outcome = RunOutcome::Failed;
  entry.detail = "找不到文件";
  const std::optional<HistoryEntry> back = DecodeHistoryEntry(EncodeHistoryEntry(entry));
  ASSERT_TRUE(back);
  entry.taskArgument = "两行\r\n提示，含 分隔符";  // the separator cannot be kept
  EXPECT_EQ(*back, entry);

  for (RunOutcome outcome : {RunOutcome::Succeeded, RunOutcome::Missed, RunOutcome::Cancelled,
                             RunOutcome::Postponed, RunOutcome::Running, RunOutcome::ClockChanged}) {
    entry.outcome = outcome;
    EXPECT_EQ(DecodeHistoryEntry(EncodeHistoryEntry(entry))->outcome, outcome);
  }
}

TEST(HistoryEntryText, TextsThatAreNoEntryAreRefused) {
  const std::string good = EncodeHistoryEntry(EntryAt(5));
  // Refused inputs: empty text, text with no fields, the good text cut just before its ok outcome
  // field, its first 16 characters replaced by a time written with slashes, the character at index
  // 17 turned into x, and one field too many.
  for (const std::string& text : {std::string(), std::string("随便什么"), good.substr(0, good.find("\x1F" "ok")),
                                  "2026/12/13 10:05" + good.substr(16), good.substr(0, 17) + "x" + good.substr(18),
                                  good + "\x1F" "extra"}) {
    EXPECT_FALSE(DecodeHistoryEntry(text)) << text;
  }
  std::string unknownOutcome = good;
  unknownOutcome.replace(unknownOutcome.find("ok"), 2, "maybe");
  EXPECT_FALSE(DecodeHistoryEntry(unknownOutcome));
}

TEST(HistoryRing, KeepsTheNewestEntriesNewestFirst) {
  MemoryStore key;
  HistoryRing ring(key);
  EXPECT_TRUE(ring.Newest().empty());
  // Arguments 0 to kHistoryCapacity + 6 are written in order and only the last kHistoryCapacity
  // are kept. So 0 to 6 are gone, the newest is kHistoryCapacity + 6 and the oldest left is 7.
  for (int i = 0; i < static_cast<int>(kHistoryCapacity) + 7; ++i) ring.Record(EntryAt(0, IntToStr(i)));
  const std::vector<HistoryEntry> entries = ring.Newest();
  ASSERT_EQ(entries.size(), kHistoryCapacity);
  EXPECT_EQ(entries.front().taskArgument, IntToStr(kHistoryCapacity + 6));
  EXPECT_EQ(entries.back().taskArgument, "7");
  EXPECT_EQ(key.values.size(), kHistoryCapacity + 1);  // never more values than the ring holds
  EXPECT_EQ(ring.Newest(2).size(), 2u);
}

TEST(HistoryRing, DamageLosesOnlyWhatIsDamaged) {
  MemoryStore key;
  HistoryRing ring(key);
  for (int i = 0; i < 3; ++i) ring.Record(EntryAt(i, IntToStr(i)));
  key.values["001"] = std::string("不是记录");
  EXPECT_EQ(ring.Newest().size(), 2u);
  key.values["001"] = std::int32_t{1};  // of the wrong type: the older entry still shows
  EXPECT_EQ(ring.Newest(), (std::vector<HistoryEntry>{EntryAt(2, "2"), EntryAt(0, "0")}));

  // Index 9999 lies past the ring, so the next Record lands on value 000 instead of failing or
  // adding a value.
  key.values["Next"] = std::int32_t{9999};  // out of range: the ring starts again at its first value
  ring.Record(EntryAt(9, "9"));
  EXPECT_EQ(std::get<std::string>(key.values["000"]), EncodeHistoryEntry(EntryAt(9, "9")));

  key.values["Next"] = std::string("x");  // of the wrong type: nothing can be read, nothing throws
  EXPECT_TRUE(ring.Newest().empty());
  EXPECT_NO_THROW(ring.Record(EntryAt(1)));

  MemoryStore refusing;
  refusing.writesLeft = 0;
  HistoryRing full(refusing);
  EXPECT_NO_THROW(full.Record(EntryAt(1)));
  EXPECT_TRUE(full.Newest().empty());
}

// A run that goes on (a backup) writes 运行中 and later its end: into the
// same line while that is still the one it wrote, else as a line of its own.
TEST(HistoryRing, AnEndTakesThePlaceOfItsStartOnlyWhileThatIsThere) {
  HistoryEntry running = EntryAt(1, "D:\\work*E:\\bak*0");
  running.outcome = RunOutcome::Running;
  HistoryEntry ended = running;
  ended.outcome = RunOutcome::Succeeded;
  ended.detail = "复制2个文件，跳过0个，失败0个";

  MemoryStore key;
  HistoryRing ring(key);
  const std::optional<HistoryMark> mark = ring.Record(running);
  ring.Record(EntryAt(2));
  ring.Finish(mark, ended);
  EXPECT_EQ(ring.Newest(), (std::vector<HistoryEntry>{EntryAt(2), ended})) << "in place, not newest";

  // After kHistoryCapacity more records the marked place holds a later entry, so Finish must leave
  // it alone and add the end as the newest line instead.
  for (std::size_t i = 0; i < kHistoryCapacity; ++i) ring.Record(EntryAt(3));  // the ring comes round
  ring.Finish(mark, ended);
  EXPECT_EQ(ring.Newest(2), (std::vector<HistoryEntry>{ended, EntryAt(3)}));

  ring.Finish(std::nullopt, ended);  // its start was never written
  EXPECT_EQ(ring.Newest(1), std::vector<HistoryEntry>{ended});
}

TEST(HistoryCsv, QuotesOnlyWhatRfc4180AsksToAndStartsWithAByteOrderMark) {
  struct Case {
    std::string argument, field;
  };
  const Case cases[] = {
      {"喝水", "喝水"},
      {"a,b", "\"a,b\""},
      {"说\"好\"", "\"说\"\"好\"\"\""},
      {"两行\r\n提示", "\"两行\r\n提示\""},
      {"只有\n换行", "\"只有\n换行\""},
      {"", ""},
  };
  const std::string header = "\xEF\xBB\xBF时间,任务,时间设置,任务类型,任务属性,结果,说明\r\n";
  for (const Case& c : cases) {
    HistoryEntry entry = EntryAt(5, c.argument);
    entry.outcome = RunOutcome::Failed;
    entry.detail = "找不到文件";
    // Only the argument column varies between cases: a field holding a comma, a quote, CR or LF is
    // wrapped in quotes with inner quotes doubled, and any other field is written bare.
    EXPECT_EQ(HistoryCsv({entry}), header + "2026-12-13 10:05,3,每天10时30分,提醒," + c.field + ",失败,找不到文件\r\n")
        << c.argument;
  }
  HistoryEntry fromCommandLine = EntryAt(7);
  fromCommandLine.slot = 0;  // no task: no number
  EXPECT_EQ(HistoryCsv({EntryAt(8), fromCommandLine}),
            header + "2026-12-13 10:08,3,每天10时30分,提醒,喝水,成功,\r\n" +
                "2026-12-13 10:07,,每天10时30分,提醒,喝水,成功,\r\n");
  EXPECT_EQ(HistoryCsv({}), header);
}

}  // namespace
}  // namespace zorvik

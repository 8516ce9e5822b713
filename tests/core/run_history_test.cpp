#include "run_history.h"

#include <gtest/gtest.h>

#include "grammar.h"

namespace zorvik {
namespace {

HistoryEntry EntryAt(int minute, std::string argument = "喝水") {
  HistoryEntry entry;
  entry.when = ClockReading{2026, 12, 0, 13, 10, minute};
  entry.slot = 3;
  entry.scheduleText = "每天10时30分";
  entry.taskTypeName = "提示信息";
  entry.taskArgument = std::move(argument);
  return entry;
}

TEST(HistoryEntryText, EveryFieldComesBackAsItWas) {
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

}  // namespace
}  // namespace zorvik

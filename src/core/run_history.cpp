/*
 * Keeps a bounded run history as text values of one key, used as a ring. Record encodes an entry
 * as a minute followed by six fields, each preceded by the unit separator, and writes it to the
 * three-digit value that "Next" names, then advances "Next" modulo kHistoryCapacity. Finish
 * overwrites that same value only while it still holds what Record wrote, and otherwise records
 * anew. Newest walks backwards from "Next" and decodes each value, skipping any that do not
 * decode. The same entries also become display row texts and a CSV export.
 */
#include "run_history.h"

#include <array>
#include <charconv>
#include <utility>

#include "error.h"
#include "grammar.h"

namespace zorvik {
namespace {

// The fields of a stored entry are parted by the unit separator, which no
// text typed into a task can hold.
constexpr char kSeparator = '\x1F';
// Holds the index the next Record writes to, in the same key as the entries.
constexpr std::string_view kNextValue = "Next";

struct OutcomeName {
  RunOutcome outcome;
  std::string_view code;  // as stored
  std::string_view text;  // as shown
};
constexpr OutcomeName kOutcomes[] = {
    {RunOutcome::Succeeded, "ok", "成功"},        {RunOutcome::Failed, "failed", "失败"},
    {RunOutcome::Missed, "missed", "错过"},       {RunOutcome::Cancelled, "cancelled", "已取消"},
    {RunOutcome::Postponed, "postponed", "已推迟"}, {RunOutcome::Running, "running", "运行中"},
    {RunOutcome::ClockChanged, "clock", "时钟已更改"},
};

const OutcomeName& NameOf(RunOutcome outcome) {
  for (const OutcomeName& name : kOutcomes) {
    if (name.outcome == outcome) return name;
  }
  // Every enumerator is listed above, so this fallback to "ok" is reached only by a value outside
  // the enum.
  return kOutcomes[0];
}

// Index 7 gives "007", so the names run from "000" to "499".
std::string EntryValueName(std::size_t index) { return ZeroPadded(static_cast<std::int64_t>(index), 3); }

// A field as RFC 4180 writes it: quoted, its quotes doubled, when it holds
// a separator, a quote or a line break.
std::string CsvField(std::string_view text) {
  // For example, say "hi" becomes "say ""hi""" within outer quotes, while plain text is returned
  // unchanged.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

void AppendCsvRow(std::string& csv, const auto& fields) {
  bool first = true;
  for (const auto& field : fields) {
    // exchange returns the old flag, so a comma goes before every field but the first.
    if (!std::exchange(first, false)) csv += ',';
    csv += CsvField(field);
  }
  csv += "\r\n";
}

bool ReadNumber(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text such as "12x", which from_chars would otherwise accept as
  // 12.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string_view RunOutcomeText(RunOutcome outcome) { return NameOf(outcome).text; }

std::string MinuteText(const ClockReading& when) {
  return ZeroPadded(when.year, 4) + '-' + ZeroPadded(when.month, 2) + '-' + ZeroPadded(when.day, 2) + ' ' +
         ZeroPadded(when.hour, 2) + ':' + ZeroPadded(when.minute, 2);
}

std::optional<ClockReading> MinuteFromText(std::string_view text) {
  ClockReading when;
  // The fixed layout "2024-05-15 14:01" puts its separators at positions 4, 7, 10 and 13. The day
  // is checked only against 1..31, not against the month's length.
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      !ReadNumber(text.substr(0, 4), when.year) || !ReadNumber(text.substr(5, 2), when.month) ||
      !ReadNumber(text.substr(8, 2), when.day) || !ReadNumber(text.substr(11, 2), when.hour) ||
      !ReadNumber(text.substr(14, 2), when.minute) || when.month < 1 || when.month > 12 || when.day < 1 ||
      when.day > 31 || when.hour < 0 || when.hour > 23 || when.minute < 0 || when.minute > 59) {
    return std::nullopt;
  }
  return when;
}

bool SameMinute(const ClockReading& a, const ClockReading& b) {
  // dayOfWeek is left out, matching the stored text, which does not keep it.
  return std::array{a.year, a.month, a.day, a.hour, a.minute} == std::array{b.year, b.month, b.day, b.hour, b.minute};
}

bool HistoryEntry::operator==(const HistoryEntry& other) const {
  return SameMinute(when, other.when) && slot == other.slot && scheduleText == other.scheduleText &&
         taskTypeName == other.taskTypeName && taskArgument == other.taskArgument && outcome == other.outcome &&
         detail == other.detail;
}

std::string EncodeHistoryEntry(const HistoryEntry& entry) {
  std::string text = MinuteText(entry.when);
  const std::string slot = IntToStr(entry.slot);
  // After the minute come slot, outcome code, schedule, type, argument and detail, which makes the
  // seven fields DecodeHistoryEntry requires.
  for (std::string_view field : {std::string_view(slot), NameOf(entry.outcome).code,
                                 std::string_view(entry.scheduleText), std::string_view(entry.taskTypeName),
                                 std::string_view(entry.taskArgument), std::string_view(entry.detail)}) {
    text += kSeparator;
    // A separator inside a field is stored as a space, so a field can never split into two.
    for (char c : field) text += c == kSeparator ? ' ' : c;
  }
  return text;
}

std::optional<HistoryEntry> DecodeHistoryEntry(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(kSeparator, start);
    // Empty fields are kept, so the two separators in "a\x1F\x1Fb" yield three fields.
    fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (fields.size() != 7) return std::nullopt;
  HistoryEntry entry;
  const std::optional<ClockReading> when = MinuteFromText(fields[0]);
  if (!when || !ReadNumber(fields[1], entry.slot)) return std::nullopt;
  entry.when = *when;
  const OutcomeName* outcome = nullptr;
  for (const OutcomeName& name : kOutcomes) {
    // The codes are unique, so at most one row matches.
    if (name.code == fields[2]) outcome = &name;
  }
  if (!outcome) return std::nullopt;
  entry.outcome = outcome->outcome;
  entry.scheduleText = fields[3];
  entry.taskTypeName = fields[4];
  entry.taskArgument = fields[5];
  entry.detail = fields[6];
  return entry;
}

std::vector<std::string> HistoryRowTexts(const HistoryEntry& entry) {
  return {MinuteText(entry.when),
          entry.slot > 0 ? IntToStr(entry.slot) : std::string(),
          entry.scheduleText,
          entry.taskTypeName,
          entry.taskArgument,
          std::string(RunOutcomeText(entry.outcome)),
          entry.detail};
}

std::string HistoryCsv(const std::vector<HistoryEntry>& entries) {
  std::string csv = "\xEF\xBB\xBF";
  AppendCsvRow(csv, kHistoryColumnTitles);
  for (const HistoryEntry& entry : entries) AppendCsvRow(csv, HistoryRowTexts(entry));
  return csv;
}

std::size_t HistoryRing::NextIndex() {
  // A place out of range starts the ring again at its first value.
  if (!key_.HasValue(kNextValue)) return 0;
  const std::int32_t next = key_.ReadInteger(kNextValue);
  // A stored value of -1 or 500 restarts the ring at 0.
  return next < 0 || next >= static_cast<std::int32_t>(kHistoryCapacity) ? 0 : static_cast<std::size_t>(next);
}

std::optional<HistoryMark> HistoryRing::Record(const HistoryEntry& entry) {
  try {
    // NextIndex may throw Error as well, which the handler below also catches.
    HistoryMark mark{NextIndex(), EncodeHistoryEntry(entry)};
    key_.WriteText(EntryValueName(mark.index), mark.written);
    // For example, index 499 makes Next 0. The entry is written first, so if this write fails the
    // next Record overwrites the entry.
    key_.WriteInteger(kNextValue, static_cast<std::int32_t>((mark.index + 1) % kHistoryCapacity));
    return mark;
  } catch (const Error&) {
    // A full or locked key loses the entry, never the run.
    return std::nullopt;
  }
}

void HistoryRing::Finish(const std::optional<HistoryMark>& mark, const HistoryEntry& entry) {
  try {
    // Once the ring has wrapped past this index, the value holds a newer entry and the texts
    // differ, so the end is recorded as an entry of its own.
    if (mark && key_.ReadText(EntryValueName(mark->index)) == mark->written) {
      key_.WriteText(EntryValueName(mark->index), EncodeHistoryEntry(entry));
      return;
    }
  } catch (const Error&) {
    // Then the end is told as an entry of its own.
  }
  // Also reached with no mark, or when the read or the write threw.
  Record(entry);
}

std::vector<HistoryEntry> HistoryRing::Newest(std::size_t limit) {
  std::vector<HistoryEntry> entries;
  std::size_t next = 0;
  try {
    next = NextIndex();
  } catch (const Error&) {
    return entries;  // without its place nothing can be put in order
  }
  // back = 1 gives the newest entry. With next = 0, the walk starts at 499 and goes down, ending
  // after one full circle or at `limit`.
  for (std::size_t back = 1; back <= kHistoryCapacity && entries.size() < limit; ++back) {
    const std::size_t index = (next + kHistoryCapacity - back) % kHistoryCapacity;
    try {
      if (std::optional<HistoryEntry> entry = DecodeHistoryEntry(key_.ReadText(EntryValueName(index))))
        entries.push_back(std::move(*entry));
    } catch (const Error&) {
      // A value of another type is passed by like any other damage.
    }
  }
  return entries;
}

}  // namespace zorvik

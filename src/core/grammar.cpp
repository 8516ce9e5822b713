#include "grammar.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "error.h"

namespace zorvik {

// A byte that does not begin a well-formed sequence counts as one character
// of its own, so a damaged text is still cut somewhere sensible instead of
// being rejected.
std::size_t CharLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (pos + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

namespace {

// Moves past `count` characters, stopping at the end of the text.
std::size_t SkipChars(std::string_view text, std::size_t pos, int count) {
  for (; count > 0 && pos < text.size(); --count) pos += CharLength(text, pos);
  return pos;
}

// Reads from `pos` up to the first `endChar` and moves past it; when there is
// none the field is the rest of the text and `pos` ends up at the end.
std::string ReadField(std::string_view text, std::size_t& pos, std::string_view endChar) {
  const std::size_t start = pos;
  while (pos < text.size()) {
    const std::size_t length = CharLength(text, pos);
    if (text.substr(pos, length) == endChar) {
      std::string field(text.substr(start, pos - start));
      pos += length;
      return field;
    }
    pos += length;
  }
  return std::string(text.substr(start));
}

}  // namespace

std::string_view SchedulePrefix(ScheduleKind kind) {
  switch (kind) {
    case ScheduleKind::Idle: return "空闲";
    case ScheduleKind::Once: return "一次";
    case ScheduleKind::Daily: return "每天";
    case ScheduleKind::Weekly: return "每周";
    case ScheduleKind::Monthly: return "每月";
    case ScheduleKind::Yearly: return "每年";
    case ScheduleKind::AfterBoot: return "开机";
    case ScheduleKind::Interval: return "每隔";
  }
  return {};
}

std::optional<ScheduleKind> ScheduleKindOf(std::string_view scheduleText) {
  const std::string_view head = scheduleText.substr(0, SkipChars(scheduleText, 0, 2));
  for (ScheduleKind kind : kScheduleKinds) {
    if (head == SchedulePrefix(kind)) return kind;
  }
  return std::nullopt;
}

ScheduleFields SplitScheduleText(ScheduleKind kind, std::string_view text) {
  ScheduleFields f;
  std::size_t pos = SkipChars(text, 0, 2);
  switch (kind) {
    case ScheduleKind::Idle:
      f.n = ReadField(text, pos, "分");
      return f;
    case ScheduleKind::Once:
      f.date = ReadField(text, pos, "日");
      break;
    case ScheduleKind::Daily:
    case ScheduleKind::AfterBoot:
      break;
    case ScheduleKind::Weekly:
      f.week = ReadField(text, pos, "日");
      break;
    case ScheduleKind::Monthly:
      f.day = ReadField(text, pos, "日");
      break;
    case ScheduleKind::Yearly:
      f.month = ReadField(text, pos, "月");
      f.day = ReadField(text, pos, "日");
      break;
    case ScheduleKind::Interval:
      f.n = ReadField(text, pos, "分");
      // The text goes on with "分开始": "分" is behind us, "开始" is not.
      // Skipped by count, as the layout is fixed.
      pos = SkipChars(text, pos, 2);
      break;
  }
  f.hour = ReadField(text, pos, "时");
  f.minute = ReadField(text, pos, "分");
  return f;
}

std::string ComposeScheduleText(ScheduleKind kind, const ScheduleFields& f) {
  const std::string time = f.hour + "时" + f.minute + "分";
  std::string text(SchedulePrefix(kind));
  switch (kind) {
    case ScheduleKind::Idle: return text + f.n + "分钟";
    case ScheduleKind::Once: return text + f.date + "日" + time;
    case ScheduleKind::Daily:
    case ScheduleKind::AfterBoot: return text + time;
    case ScheduleKind::Weekly: return text + f.week + "日" + time;
    case ScheduleKind::Monthly: return text + f.day + "日" + time;
    case ScheduleKind::Yearly: return text + f.month + "月" + f.day + "日" + time;
    case ScheduleKind::Interval:
      if (f.n.empty()) return {};
      return text + f.n + "分开始" + time;
  }
  return {};
}

std::string ComposeWakeSetting(std::string_view dayText, int hour, int minute) {
  if (dayText == kNoWake) return std::string(kNoWake);
  return std::string(dayText) + IntToStr(hour) + "时" + IntToStr(minute) + "分唤醒";
}

WakeSetting SplitWakeSetting(std::string_view text) {
  // An empty argument means no wake-up; reading it as such lets the editor
  // show the matching choice instead of a blank day.
  if (text.empty() || text == kNoWake) return {std::string(kNoWake), {}, {}, {}};
  WakeSetting w;
  const std::size_t found = text.find("天");
  std::size_t pos = found == std::string_view::npos ? text.size() : found;
  const std::size_t first = CharLength(text, 0);
  if (first < pos) w.n = std::string(text.substr(first, pos - first));
  if (found != std::string_view::npos) pos += std::string_view("天").size();
  w.dayText = std::string(text.substr(0, pos));
  w.hour = ReadField(text, pos, "时");
  w.minute = ReadField(text, pos, "分");
  return w;
}

std::string ComposeBackupArgument(std::string_view source, std::string_view target,
                                  bool overwrite) {
  return std::string(source) + "*" + std::string(target) + (overwrite ? "*1" : "*0");
}

BackupArgument SplitBackupArgument(std::string_view text) {
  // "*" is a single byte that never occurs inside a multi-byte character, so
  // walking bytes walks characters here.
  BackupArgument b;
  std::string* fields[] = {&b.source, &b.target, &b.flag};
  std::size_t field = 0;
  for (char c : text) {
    if (c == '*') {
      ++field;
    } else if (field < 3) {
      fields[field]->push_back(c);
    }
  }
  return b;
}

std::optional<std::int32_t> ReadInt(std::string_view text) {
  // from_chars takes a "-" but not a "+", and nothing but digits after it.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

Error NotAnIntegerError(std::string_view text) {
  return QuotedError("", std::string(text), " is not a valid integer value");
}

std::int32_t StrToInt(std::string_view text) {
  if (const std::optional<std::int32_t> value = ReadInt(text)) return *value;
  throw NotAnIntegerError(text);
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAsciiLetter(a[i]) != FoldAsciiLetter(b[i])) return false;
  }
  return true;
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string ZeroPadded(std::int64_t value, std::size_t digits) {
  std::string text = IntToStr(value);
  const std::size_t sign = value < 0 ? 1 : 0;
  if (text.size() - sign < digits) text.insert(sign, digits - (text.size() - sign), '0');
  return text;
}

}  // namespace zorvik

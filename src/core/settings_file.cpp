#include "settings_file.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <set>

#include "error.h"
#include "grammar.h"
#include "store_journal.h"

namespace zorvik {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kTaskLetters[] = {'A', 'B', 'C', 'D'};


bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsTaskLetter(char c) { return c >= 'A' && c <= 'D'; }

// Where each "name=" of a file stands. A key that begins a line is taken
// before one found elsewhere: otherwise a task text that happens to hold
// "B2=" would stand in for the real B2 line further down and the round trip
// of our own export would change a task. A key found only inside a line is
// still taken, as older versions took every key wherever it stood.
class KeyIndex {
 public:
  explicit KeyIndex(std::string_view text) : text_(text) {
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = start;
      while (end < text.size() && !IsLineBreak(text[end]) && text[end] != '=') ++end;
      if (end < text.size() && text[end] == '=') {
        atLineStart_.emplace(text.substr(start, end - start), end + 1);
      }
      while (end < text.size() && !IsLineBreak(text[end])) ++end;
      start = end + 1;
    }
    // Slot keys are gathered in one pass: looking each of taskCount × 4 keys
    // up with a search over the whole text would make a large file slow.
    // A letter, digits and "=" is exactly one whole key, so "A1=" is never
    // seen inside "A11=".
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (!IsTaskLetter(text[i])) continue;
      std::size_t j = i + 1;
      while (j < text.size() && IsDigit(text[j])) ++j;
      if (j == i + 1 || j == text.size() || text[j] != '=') continue;
      const std::string_view name = text.substr(i, j - i);
      slotKeys_.emplace(name, j + 1);
      NoteSlot(name.substr(1));
    }
  }

  std::optional<std::string_view> SettingValue(std::string_view name) const {
    if (auto value = ValueFrom(atLineStart_, name)) return value;
    std::string key(name);
    key += '=';
    const std::size_t found = text_.find(key);
    if (found == std::string_view::npos) return std::nullopt;
    return ValueAt(found + key.size());
  }

  // Only where the key begins a line: every file that has these keys was
  // written with them so, and a task text that holds one is no setting.
  std::optional<std::string_view> LineStartValue(std::string_view name) const {
    return ValueFrom(atLineStart_, name);
  }

  std::optional<std::string_view> SlotValue(std::string_view name) const {
    if (auto value = ValueFrom(atLineStart_, name)) return value;
    return ValueFrom(slotKeys_, name);
  }

  // How many slots the file's keys name.
  std::size_t slotCount() const { return slots_.size(); }

 private:
  using Positions = std::map<std::string_view, std::size_t, std::less<>>;

  std::optional<std::string_view> ValueFrom(const Positions& positions,
                                            std::string_view name) const {
    const auto it = positions.find(name);
    if (it == positions.end()) return std::nullopt;
    return ValueAt(it->second);
  }

  // Up to the line's end: CR as the file format has it, and LF as well, so
  // that a file saved with bare LF line ends still reads.
  std::string_view ValueAt(std::size_t position) const {
    std::size_t end = position;
    while (end < text_.size() && !IsLineBreak(text_[end])) ++end;
    return text_.substr(position, end - position);
  }

  void NoteSlot(std::string_view digits) {
    // "A01=" can never be looked up, since slot names have no leading zeros.
    if (digits[0] == '0') return;
    slots_.insert(digits);
  }

  std::string_view text_;
  Positions atLineStart_;
  Positions slotKeys_;
  std::set<std::string_view> slots_;
};

// The runtime's text-to-integer with a default: leading blanks, a sign and
// decimal digits, nothing after them.
std::optional<std::int32_t> ToInteger(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (text.size() > 1 && text.front() == '+' && IsDigit(text[1])) text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::int32_t IntegerOr(const std::optional<std::string_view>& text, std::int32_t fallback) {
  if (!text) return fallback;
  return ToInteger(*text).value_or(fallback);
}

void AppendLine(std::string& file, std::string_view text) {
  file += text;
  file += kLineEnd;
}

void AppendSetting(std::string& file, std::string_view name, std::string_view value) {
  file += name;
  file += '=';
  AppendLine(file, value);
}

// The settings that came after the file's six, on lines of their own at its
// end. Older versions find every key wherever it stands, and none of these
// names holds one of theirs, so they read the file as before and pass
// these lines by.
void AppendNewerSettings(std::string& file, const Settings& settings) {
  AppendSetting(file, kCatchUpMissedValue, settings.catchUpMissedRuns ? "1" : "0");
  AppendSetting(file, kWarnAheadMinutesValue, IntToStr(settings.warnAheadMinutes));
}

void ReadNewerSettings(const KeyIndex& index, SettingsFileData& data) {
  data.catchUpMissedRuns = IntegerOr(index.LineStartValue(kCatchUpMissedValue), 0) != 0;
  const std::int32_t warnAheadMinutes =
      IntegerOr(index.LineStartValue(kWarnAheadMinutesValue), kDefaultWarnAheadMinutes);
  data.warnAheadMinutes = IsUsableWarnAhead(warnAheadMinutes) ? warnAheadMinutes : kDefaultWarnAheadMinutes;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Where the first byte that is not strict UTF-8 stands (no overlong forms, no
// surrogates, nothing above U+10FFFF), or npos when there is none.
std::size_t InvalidUtf8At(std::string_view bytes, bool& anyNonAscii) {
  anyNonAscii = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    anyNonAscii = true;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    if (i + length > bytes.size()) return i;
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    if (second < low || second > high) return i;
    for (std::size_t k = 2; k < length; ++k) {
      if (!IsContinuation(static_cast<unsigned char>(bytes[i + k]))) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

// Lines end at CR LF, at LF or at CR alone, as an editor shows them. CR and
// LF never stand inside a character of UTF-8 or GBK, so bytes count as well.
std::size_t LineBreakEnd(std::string_view text, std::size_t i) {
  if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return i + 2;
  return i + 1;
}

// The number, from 1, of the line that holds `offset`.
std::size_t LineNumberAt(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < offset && i < text.size();) {
    if (!IsLineBreak(text[i])) {
      ++i;
      continue;
    }
    i = LineBreakEnd(text, i);
    if (i <= offset) ++line;
  }
  return line;
}

[[noreturn]] void RefuseBytesOnLine(std::size_t line) {
  throw Error("这个文件第" + std::to_string(line) + "行含有无法识别的字符，没有导入任何内容。");
}

std::string FromUtf8(std::string_view bytes) {
  bool anyNonAscii = false;
  const std::size_t bad = InvalidUtf8At(bytes, anyNonAscii);
  if (bad != std::string_view::npos) RefuseBytesOnLine(LineNumberAt(bytes, bad));
  return std::string(bytes);
}

void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 after its byte-order mark. A lone surrogate or an odd last byte is
// refused on the line where it stands.
std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  const auto unitAt = [&](std::size_t i) -> char16_t {
    const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  };
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = unitAt(i);
    if (unit < 0xD800 || unit > 0xDFFF) {
      AppendUtf8(text, unit);
      continue;
    }
    const bool paired = unit <= 0xDBFF && i + 3 < bytes.size() && unitAt(i + 2) >= 0xDC00 && unitAt(i + 2) <= 0xDFFF;
    if (!paired) RefuseBytesOnLine(LineNumberAt(text, text.size()));
    AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00));
    i += 2;
  }
  if (i < bytes.size()) RefuseBytesOnLine(LineNumberAt(text, text.size()));
  return text;
}

// The decoder only says whether the bytes are GBK; the line is found by
// decoding one line after another.
std::string FromGbk(std::string_view bytes, GbkDecoder decodeGbk) {
  if (std::optional<std::string> text = decodeGbk(bytes)) return std::move(*text);
  std::size_t line = 1;
  for (std::size_t start = 0; start < bytes.size(); ++line) {
    std::size_t end = start;
    while (end < bytes.size() && !IsLineBreak(bytes[end])) ++end;
    if (!decodeGbk(bytes.substr(start, end - start))) break;
    start = end < bytes.size() ? LineBreakEnd(bytes, end) : end;
  }
  RefuseBytesOnLine(line);
}

}  // namespace

std::string ComposeSettingsFile(const TaskStore& store, std::string_view exportedAt) {
  KeyValueStore& key = store.key();
  const Settings& settings = store.settings();
  std::string file;
  AppendLine(file, "2020.05.10");
  AppendLine(file, "Zorvik2020任务设置");
  file += "导出时间:";
  AppendLine(file, exportedAt);
  AppendLine(file, "");
  AppendSetting(file, kWarningSoundValue, settings.warningSoundPath);
  AppendSetting(file, kCountdownSecondsValue, IntToStr(settings.countdownSeconds));
  AppendSetting(file, kCloseProgramsValue, IntToStr(settings.closeProgramsBeforeStandby));
  AppendSetting(file, kTaskCountValue, IntToStr(settings.taskCount));
  AppendSetting(file, kShowBootTimeValue, IntToStr(key.ReadInteger(kShowBootTimeValue)));
  AppendSetting(file, kCtrlOnHotkeysValue, IntToStr(settings.ctrlOnHotkeys));
  for (int slot = 1; slot <= settings.taskCount; ++slot) {
    for (char letter : kTaskLetters) {
      const std::string name = TaskValueName(letter, slot);
      AppendSetting(file, name, key.ReadText(name));
    }
  }
  AppendNewerSettings(file, settings);
  return file;
}

SettingsFileData ParseSettingsFile(std::string_view text) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  // The file has always been read as a C string: it ends at a zero byte.
  text = text.substr(0, text.find('\0'));
  const KeyIndex index(text);

  const auto warningSoundPath = index.SettingValue(kWarningSoundValue);
  const auto countdownSeconds = index.SettingValue(kCountdownSecondsValue);
  const auto closeProgramsBeforeStandby = index.SettingValue(kCloseProgramsValue);
  const auto taskNum = index.SettingValue(kTaskCountValue);
  const auto showBootTime = index.SettingValue(kShowBootTimeValue);
  const auto ctrlOnHotkeys = index.SettingValue(kCtrlOnHotkeysValue);
  // Importing any other file would reset every option and, with a reset,
  // drop every task.
  if (!warningSoundPath && !countdownSeconds && !closeProgramsBeforeStandby && !taskNum && !showBootTime && !ctrlOnHotkeys) {
    throw Error("这个文件不是Zorvik的设置文件，没有导入任何内容。");
  }

  const std::int32_t count = IntegerOr(taskNum, 0);
  if (count < 0) {
    throw Error("设置文件中的任务数 TaskNum=" + std::string(*taskNum) +
                " 无效，没有导入任何内容。");
  }
  // A count beyond the slots the file holds would only add empty slots: a
  // large one would take all memory here and leave the scheduler scanning
  // millions of them. A single key such as "A100000000=" holds one slot, not
  // a hundred million.
  if (static_cast<std::size_t>(count) > index.slotCount()) {
    throw Error("设置文件中的任务数 TaskNum=" + IntToStr(count) +
                " 超过了文件中的任务，没有导入任何内容。");
  }
  if (count > kMaxImportedTasks) {
    throw Error("设置文件中的任务数 TaskNum=" + IntToStr(count) + " 超过了上限" + IntToStr(kMaxImportedTasks) +
                "，没有导入任何内容。");
  }

  SettingsFileData data;
  data.warningSoundPath = std::string(warningSoundPath.value_or(""));
  data.countdownSeconds = IntegerOr(countdownSeconds, 60);
  data.closeProgramsBeforeStandby = IntegerOr(closeProgramsBeforeStandby, 0);
  data.showBootTime = IntegerOr(showBootTime, 0);
  data.ctrlOnHotkeys = IntegerOr(ctrlOnHotkeys, 0);
  ReadNewerSettings(index, data);
  data.tasks.resize(static_cast<std::size_t>(count));
  for (int slot = 1; slot <= count; ++slot) {
    TaskRecord& task = data.tasks[static_cast<std::size_t>(slot) - 1];
    task.slot = slot;
    std::string* fields[] = {&task.scheduleText, &task.taskTypeName, &task.taskArgument,
                             &task.enableFlag};
    for (std::size_t k = 0; k < 4; ++k) {
      *fields[k] = std::string(index.SlotValue(TaskValueName(kTaskLetters[k], slot)).value_or(""));
    }
  }
  return data;
}

std::optional<std::string> ImportSettingsFile(TaskStore& store, const SettingsFileData& data, ImportMode mode) {
  KeyValueStore& key = store.key();
  Settings& settings = store.settings();
  if (!ImportAllowed(settings.policy)) throw Error(std::string(kTaskListLockedMessage));
  const std::int32_t countdownSeconds =
      IsUsableCountdown(data.countdownSeconds) ? data.countdownSeconds : kDefaultCountdownSeconds;
  // A deletion left half done would otherwise be finished at the next start
  // over the imported tasks.
  store.FinishInterruptedDelete();
  const std::int64_t oldCount = settings.taskCount;
  const std::int64_t base = mode == ImportMode::Reset ? 0 : oldCount;
  const std::int64_t newCount = base + static_cast<std::int64_t>(data.tasks.size());
  // A store already larger, written some other way, may still be replaced
  // or appended nothing.
  if (newCount > kMaxImportedTasks && newCount > oldCount) {
    throw Error("导入后的任务数 " + std::to_string(newCount) + " 超过了上限" + IntToStr(kMaxImportedTasks) +
                "，没有导入任何内容。");
  }

  // Every write goes through the journal, so a refused one takes back the
  // ones before it. Tasks are overwritten in place and only the slots left
  // over are deleted afterwards: a slot is never emptied before its new
  // value has been accepted.
  JournaledStore journal(key);
  try {
    journal.WriteInteger(kCloseProgramsValue, data.closeProgramsBeforeStandby);
    journal.WriteText(kWarningSoundValue, data.warningSoundPath);
    journal.WriteInteger(kCountdownSecondsValue, countdownSeconds);
    journal.WriteInteger(kTaskCountValue, static_cast<std::int32_t>(newCount));
    journal.WriteInteger(kShowBootTimeValue, data.showBootTime);
    journal.WriteInteger(kCtrlOnHotkeysValue, data.ctrlOnHotkeys);
    journal.WriteInteger(kCatchUpMissedValue, data.catchUpMissedRuns ? 1 : 0);
    journal.WriteInteger(kWarnAheadMinutesValue, data.warnAheadMinutes);
    int slot = static_cast<int>(base);
    for (const TaskRecord& task : data.tasks) {
      ++slot;
      journal.WriteText(TaskValueName('A', slot), task.scheduleText);
      journal.WriteText(TaskValueName('B', slot), task.taskTypeName);
      journal.WriteText(TaskValueName('C', slot), task.taskArgument);
      journal.WriteText(TaskValueName('D', slot), task.enableFlag);
    }
    for (std::int64_t slot = newCount + 1; slot <= oldCount; ++slot) {
      for (char letter : kTaskLetters) journal.DeleteValue(TaskValueName(letter, static_cast<int>(slot)));
    }
  } catch (const std::exception& failure) {
    if (journal.Rollback()) {
      throw Error(std::string("导入失败，任务和设置都保持原样。\n") + failure.what());
    }
    throw Error(std::string("导入失败，原来的任务和设置未能全部恢复。\n") + failure.what());
  }

  settings.closeProgramsBeforeStandby = data.closeProgramsBeforeStandby;
  settings.warningSoundPath = data.warningSoundPath;
  settings.countdownSeconds = countdownSeconds;
  settings.taskCount = static_cast<std::int32_t>(newCount);
  settings.ctrlOnHotkeys = data.ctrlOnHotkeys;
  settings.catchUpMissedRuns = data.catchUpMissedRuns;
  settings.warnAheadMinutes = data.warnAheadMinutes;
  if (countdownSeconds != data.countdownSeconds) return CountdownReplacedNotice(data.countdownSeconds);
  return std::nullopt;
}

FileEncoding DetectFileEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) return FileEncoding::Utf8;
  // Chinese text in code page 936 is almost never valid UTF-8 as well, so
  // text that is valid UTF-8 and not plain ASCII was saved as UTF-8.
  bool anyNonAscii = false;
  if (InvalidUtf8At(bytes, anyNonAscii) == std::string_view::npos && anyNonAscii) return FileEncoding::Utf8;
  return FileEncoding::Gbk;
}

std::string_view WithoutUtf8Bom(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  return bytes;
}

std::string DecodeImportFile(std::string_view bytes, GbkDecoder decodeGbk) {
  if (bytes.size() > kMaxImportFileBytes) {
    throw Error("这个文件大于" + std::to_string(kMaxImportFileBytes / (1024 * 1024)) +
                " MB，不是可以导入的设置文件，没有导入任何内容。");
  }
  // Notepad's "Unicode" and "Unicode big endian".
  if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), true);
  // The parser stops at a zero byte, so whatever follows one is never read.
  bytes = bytes.substr(0, bytes.find('\0'));
  if (DetectFileEncoding(bytes) == FileEncoding::Utf8) return FromUtf8(WithoutUtf8Bom(bytes));
  return FromGbk(bytes, decodeGbk);
}

std::string EncodeExportFile(std::string_view text, GbkEncoder encodeGbk) {
  if (std::optional<std::string> gbk = encodeGbk(text)) return std::move(*gbk);
  std::string utf8 = "\xEF\xBB\xBF";
  utf8 += text;
  return utf8;
}

std::string_view ExportExtensionToAdd(std::string_view chosen) {
  const std::string_view name = chosen.substr(chosen.find_last_of("\\/") + 1);  // npos + 1 is 0
  return !name.empty() && name.find('.') == std::string_view::npos ? ".txt" : "";
}

}  // namespace zorvik

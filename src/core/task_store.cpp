#include "task_store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "error.h"
#include "grammar.h"

namespace zorvik {

namespace {

// A decimal number kept exactly: value = ±digits × 10^scale. Going through
// binary floating point would turn exact halves such as 0.025 minutes into
// near-halves, and the rounding below depends on them.
struct ExactDecimal {
  bool negative = false;
  std::string digits;
  std::int64_t scale = 0;
};

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What the runtime's text-to-float conversion accepts: blanks around the
// number, a sign, digits with one "." (a digit on at least one side) and an
// optional exponent.
std::optional<ExactDecimal> ParseDecimal(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  ExactDecimal number;
  if (text.starts_with('+') || text.starts_with('-')) {
    number.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::size_t exponentMark = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, exponentMark);
  const std::size_t point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
  if ((whole.empty() && fraction.empty()) || !AllDigits(whole) || !AllDigits(fraction)) return std::nullopt;
  number.digits = std::string(whole) + std::string(fraction);
  number.scale = -static_cast<std::int64_t>(fraction.size());
  if (exponentMark == std::string_view::npos) return number;

  std::string_view exponentText = text.substr(exponentMark + 1);
  const bool negativeExponent = exponentText.starts_with('-');
  if (exponentText.starts_with('+') || exponentText.starts_with('-')) exponentText.remove_prefix(1);
  if (exponentText.empty() || !AllDigits(exponentText)) return std::nullopt;
  // Saturate: anything this far out is out of range or rounds to zero anyway.
  constexpr std::int64_t kFarOut = 1'000'000;
  std::int64_t exponent = kFarOut;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  exponent = std::min(exponent, kFarOut);
  number.scale += negativeExponent ? -exponent : exponent;
  return number;
}

// Decimal digits (most significant first) times a small factor.
std::string MultiplyDigits(const std::string& digits, int factor) {
  std::string product(digits.size(), '0');
  int carry = 0;
  for (std::size_t k = digits.size(); k-- > 0;) {
    const int v = (digits[k] - '0') * factor + carry;
    product[k] = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  if (carry != 0) product.insert(0, std::to_string(carry));
  return product;
}

// ±digits × 10^scale rounded to the nearest integer, ties to even; none when
// the result does not fit in 32 bits.
std::optional<std::int32_t> RoundHalfEven(bool negative, std::string_view digits, std::int64_t scale) {
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string_view::npos) return 0;
  digits.remove_prefix(firstNonZero);
  const std::int64_t wholeDigits = static_cast<std::int64_t>(digits.size()) + scale;
  if (wholeDigits > 11) return std::nullopt;
  if (wholeDigits < 0) return 0;  // below 0.1

  std::string whole(digits.substr(0, static_cast<std::size_t>(wholeDigits)));
  if (scale > 0) whole.append(static_cast<std::size_t>(scale), '0');
  const std::string_view fraction = digits.substr(std::min(digits.size(), static_cast<std::size_t>(wholeDigits)));
  std::int64_t magnitude = 0;
  std::from_chars(whole.data(), whole.data() + whole.size(), magnitude);
  if (!fraction.empty()) {
    const bool aboveHalf = fraction[0] > '5' || (fraction[0] == '5' && fraction.find_first_not_of('0', 1) != std::string_view::npos);
    const bool exactHalf = fraction[0] == '5' && !aboveHalf;
    if (aboveHalf || (exactHalf && magnitude % 2 == 1)) ++magnitude;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::string Quote(std::string_view path) {
  std::string quoted = "\"";
  quoted += path;
  quoted += '"';
  return quoted;
}

}  // namespace

std::int32_t CountdownSecondsFromMinutes(std::string_view minutesText) {
  if (minutesText.empty()) return 60;
  const auto notValid = [&] {
    return QuotedError("", std::string(minutesText), " is not a valid floating point value");
  };
  const std::optional<ExactDecimal> minutes = ParseDecimal(minutesText);
  if (!minutes) throw notValid();
  // A count of seconds beyond 32 bits would wrap into a nonsense countdown;
  // refusing it keeps the old setting.
  const std::optional<std::int32_t> seconds =
      RoundHalfEven(minutes->negative, MultiplyDigits(minutes->digits, 60), minutes->scale);
  if (!seconds) throw notValid();
  return *seconds;
}

std::string CountdownMinutesText(std::int32_t seconds) {
  // Whole seconds over 60 never reach 15 integer digits nor drop below
  // 0.00001, so the general format is always the fixed-point one.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds / 60.0,
                                    std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

std::string TaskValueName(char letter, int slot) {
  std::string name(1, letter);
  name += std::to_string(slot);
  return name;
}

std::vector<std::string> TaskStore::LoadSettings() {
  settings_ = Settings{};
  std::vector<std::string> reset;

  // A value of the wrong type (hand-edited, or left by another program) must
  // not stop the program from starting: it gets its default back.
  const auto loadInteger = [&](std::string_view name, std::int32_t& copy) {
    const std::int32_t defaultValue = copy;
    if (!key_.HasValue(name)) {
      key_.WriteInteger(name, defaultValue);
      return;
    }
    try {
      copy = key_.ReadInteger(name);
    } catch (const Error& error) {
      if (error.kind() != ErrorKind::WrongType) throw;
      key_.WriteInteger(name, defaultValue);
      copy = defaultValue;
      reset.emplace_back(name);
    }
  };
  const auto loadText = [&](std::string_view name, std::string& copy) {
    if (!key_.HasValue(name)) {
      key_.WriteText(name, copy);
      return;
    }
    try {
      copy = key_.ReadText(name);
    } catch (const Error& error) {
      if (error.kind() != ErrorKind::WrongType) throw;
      copy.clear();
      key_.WriteText(name, copy);
      reset.emplace_back(name);
    }
  };

  loadInteger(kCloseProgramsValue, settings_.closeProgramsBeforeStandby);
  loadText(kWarningSoundValue, settings_.warningSoundPath);
  loadInteger(kCountdownSecondsValue, settings_.countdownSeconds);
  loadInteger(kTaskCountValue, settings_.taskCount);
  std::int32_t showBootTime = 0;  // read here only so that it exists for later reads
  loadInteger(kShowBootTimeValue, showBootTime);
  loadInteger(kCtrlOnHotkeysValue, settings_.ctrlOnHotkeys);
  return reset;
}

std::int32_t TaskStore::ReadShowBootTime() { return key_.ReadInteger(kShowBootTimeValue); }

std::vector<TaskRecord> TaskStore::ReadAllTasks() {
  std::vector<TaskRecord> tasks;
  for (int slot = 1; slot <= settings_.taskCount; ++slot) {
    TaskRecord task;
    task.slot = slot;
    task.scheduleText = ReadTaskValue('A', slot);
    if (task.scheduleText.empty()) continue;
    task.taskTypeName = ReadTaskValue('B', slot);
    task.taskArgument = ReadTaskValue('C', slot);
    task.enableFlag = ReadTaskValue('D', slot);
    tasks.push_back(std::move(task));
  }
  return tasks;
}

std::string TaskStore::ReadTaskValue(char letter, int slot) {
  return key_.ReadText(TaskValueName(letter, slot));
}

int TaskStore::AppendTask(std::string_view scheduleText, std::string_view taskTypeName,
                          std::string_view taskArgument) {
  // The copy follows the store only once the count is written, so a refused
  // write cannot leave the copy pointing past the last slot.
  const int slot = settings_.taskCount + 1;
  key_.WriteInteger(kTaskCountValue, slot);
  settings_.taskCount = slot;
  key_.WriteText(TaskValueName('A', slot), scheduleText);
  key_.WriteText(TaskValueName('B', slot), taskTypeName);
  key_.WriteText(TaskValueName('C', slot), taskArgument);
  key_.WriteText(TaskValueName('D', slot), "启用");
  return slot;
}

void TaskStore::ReplaceTask(int slot, std::string_view scheduleText, std::string_view taskTypeName,
                            std::string_view taskArgument) {
  key_.WriteText(TaskValueName('A', slot), "");
  key_.WriteText(TaskValueName('B', slot), "");
  key_.WriteText(TaskValueName('C', slot), "");
  const std::string flag = ReadTaskValue('D', slot);
  key_.WriteText(TaskValueName('A', slot), scheduleText);
  key_.WriteText(TaskValueName('B', slot), taskTypeName);
  key_.WriteText(TaskValueName('C', slot), taskArgument);
  if (flag.empty()) key_.WriteText(TaskValueName('D', slot), "启用");
}

void TaskStore::DeleteTask(int slot) {
  const int last = settings_.taskCount;
  // A slot outside the list would otherwise drop the last task.
  if (slot < 1 || slot > last) return;
  for (int k = slot + 1; k <= last; ++k) {
    for (char letter : {'A', 'B', 'C', 'D'}) {
      key_.WriteText(TaskValueName(letter, k - 1), ReadTaskValue(letter, k));
    }
  }
  for (char letter : {'A', 'B', 'C', 'D'}) key_.DeleteValue(TaskValueName(letter, last));
  key_.WriteInteger(kTaskCountValue, last - 1);
  settings_.taskCount = last - 1;
}

void TaskStore::SetTaskEnabled(int slot, std::string_view flag) {
  key_.WriteText(TaskValueName('D', slot), flag);
}

bool IsUsableCountdown(std::int32_t seconds) { return seconds >= 1 && seconds <= 24 * 60 * 60; }

std::string CountdownReplacedNotice(std::int32_t seconds) {
  return "关机前等待时间" + IntToStr(seconds) + "秒不在1秒到24小时之间，已改用默认的60秒。";
}

std::optional<std::string> TaskStore::KeepCountdownUsable() {
  const std::int32_t seconds = settings_.countdownSeconds;
  if (IsUsableCountdown(seconds)) return std::nullopt;
  key_.WriteInteger(kCountdownSecondsValue, kDefaultCountdownSeconds);
  settings_.countdownSeconds = kDefaultCountdownSeconds;
  return CountdownReplacedNotice(seconds);
}

std::optional<std::string> TaskStore::SaveSettings(const SettingsInput& input, KeyValueStore& runKey,
                                                   std::string_view exePath) {
  const std::int32_t typed = CountdownSecondsFromMinutes(input.countdownMinutes);
  const std::int32_t seconds = IsUsableCountdown(typed) ? typed : kDefaultCountdownSeconds;

  key_.WriteInteger(kShowBootTimeValue, input.showBootTime ? 1 : 0);
  key_.WriteInteger(kCountdownSecondsValue, seconds);
  settings_.countdownSeconds = seconds;
  if (input.soundPath != settings_.warningSoundPath) {
    key_.WriteText(kWarningSoundValue, input.soundPath);
    settings_.warningSoundPath = input.soundPath;
  }
  key_.WriteInteger(kCloseProgramsValue, input.closePrograms ? 1 : 0);
  settings_.closeProgramsBeforeStandby = input.closePrograms ? 1 : 0;
  key_.WriteInteger(kCtrlOnHotkeysValue, input.ctrlHotkeys ? 1 : 0);
  settings_.ctrlOnHotkeys = input.ctrlHotkeys ? 1 : 0;

  if (runKey.HasValue(kRunValueName)) runKey.DeleteValue(kRunValueName);
  // Quoted: unquoted, "C:\Program Files\..." would let C:\Program.exe run at logon.
  if (input.autostart) runKey.WriteText(kRunValueName, Quote(exePath));
  if (seconds != typed) return CountdownReplacedNotice(typed);
  return std::nullopt;
}

bool TaskStore::AutostartIsOn(KeyValueStore& runKey, std::string_view exePath) {
  if (!runKey.HasValue(kRunValueName)) return false;
  std::string value;
  try {
    value = runKey.ReadText(kRunValueName);
  } catch (const Error&) {
    return false;  // not a path at all, so not ours
  }
  // Entries written before the path was quoted are still ours.
  return value == exePath || value == Quote(exePath);
}

}  // namespace zorvik

#include "task_store.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "error.h"

namespace zorvik {

namespace {

// A decimal number kept exactly: value = ±digits × 10^scale.
struct ExactDecimal {
  bool negative = false;
  std::string digits;
  std::int64_t scale = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What the runtime's text-to-float conversion accepts: blanks around the
// number, a sign, digits with one "." (a digit on at least one side) and an
// optional exponent. Parsed exactly, because going through binary floating
// point turns exact halves such as 0.025 minutes into near-halves.
std::optional<ExactDecimal> ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
  while (at(i) == ' ') ++i;
  ExactDecimal number;
  if (at(i) == '+' || at(i) == '-') number.negative = at(i++) == '-';
  bool anyDigit = false;
  for (; IsDigit(at(i)); ++i, anyDigit = true) number.digits += at(i);
  if (at(i) == '.') {
    for (++i; IsDigit(at(i)); ++i, anyDigit = true) {
      number.digits += at(i);
      --number.scale;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (at(i) == 'e' || at(i) == 'E') {
    ++i;
    bool negativeExponent = false;
    if (at(i) == '+' || at(i) == '-') negativeExponent = at(i++) == '-';
    if (!IsDigit(at(i))) return std::nullopt;
    // Saturate: anything this far out is out of range or rounds to zero anyway.
    std::int64_t exponent = 0;
    for (; IsDigit(at(i)); ++i) {
      if (exponent < 1'000'000) exponent = exponent * 10 + (at(i) - '0');
    }
    number.scale += negativeExponent ? -exponent : exponent;
  }
  while (at(i) == ' ') ++i;
  if (i != text.size()) return std::nullopt;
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

// Rounds ±digits × 10^scale to the nearest integer, ties to even. Returns
// none when the result does not fit in 32 bits.
std::optional<std::int32_t> RoundHalfEven(const ExactDecimal& number, const std::string& digits) {
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return 0;
  const std::string significant = digits.substr(firstNonZero);
  const std::int64_t intDigits = static_cast<std::int64_t>(significant.size()) + number.scale;
  if (intDigits > 11) return std::nullopt;
  if (intDigits < 0) return 0;  // below 0.1

  std::string integerPart, fraction;
  if (number.scale >= 0) {
    integerPart = significant + std::string(static_cast<std::size_t>(number.scale), '0');
  } else {
    integerPart = significant.substr(0, static_cast<std::size_t>(intDigits));
    fraction = significant.substr(static_cast<std::size_t>(intDigits));
  }
  std::int64_t magnitude = 0;
  for (char c : integerPart) magnitude = magnitude * 10 + (c - '0');
  if (!fraction.empty()) {
    const bool aboveHalf =
        fraction[0] > '5' ||
        (fraction[0] == '5' && fraction.find_first_not_of('0', 1) != std::string::npos);
    const bool exactHalf = fraction[0] == '5' && !aboveHalf;
    if (aboveHalf || (exactHalf && magnitude % 2 == 1)) ++magnitude;
  }
  const std::int64_t value = number.negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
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
  const std::optional<std::int32_t> seconds = RoundHalfEven(*minutes, MultiplyDigits(minutes->digits, 60));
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

std::int32_t TaskStore::SaveSettings(const SettingsInput& input, KeyValueStore& runKey,
                                     std::string_view exePath) {
  const std::int32_t seconds = CountdownSecondsFromMinutes(input.countdownMinutes);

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
  return seconds;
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

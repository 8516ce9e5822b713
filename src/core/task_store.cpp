#include "task_store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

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

// Whole minutes as the warn-ahead box takes them, empty for the default;
// none for anything else.
std::optional<std::int32_t> WarnAheadMinutesFrom(std::string_view text) {
  if (text.empty()) return kDefaultWarnAheadMinutes;
  if (text.size() > 2 || !AllDigits(text)) return std::nullopt;
  const std::int32_t minutes = std::stoi(std::string(text));
  if (!IsUsableWarnAhead(minutes)) return std::nullopt;
  return minutes;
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
  // Worked out in whole numbers by long division: formatting a double would
  // link the runtime's floating-point printer, whose tables alone are a
  // sixth of the program. Whole seconds over 60 either end within two
  // decimals or repeat 3s or 6s, never near a half at the 15th digit, so
  // rounding the exact quotient gives what rounding the nearest double
  // gives. They never reach 15 integer digits nor drop below 0.00001, so
  // the general format is always the fixed-point one.
  constexpr int kSignificant = 15;
  if (seconds == 0) return "0";
  const std::uint64_t magnitude =
      seconds < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
  const std::uint64_t whole = magnitude / 60;
  std::uint64_t remainder = magnitude % 60;
  std::string digits = std::to_string(whole);  // then the decimals, with no point
  std::size_t integerDigits = digits.size();
  int significant = whole > 0 ? static_cast<int>(digits.size()) : 0;
  while (significant < kSignificant && remainder != 0) {
    remainder *= 10;
    const auto digit = static_cast<int>(remainder / 60);
    remainder %= 60;
    digits += static_cast<char>('0' + digit);
    if (significant > 0 || digit != 0) ++significant;
  }
  if (remainder != 0) {
    // Half to even on what is left over.
    remainder *= 10;
    const std::uint64_t next = remainder / 60, rest = remainder % 60;
    if (next > 5 || (next == 5 && (rest != 0 || (digits.back() - '0') % 2 != 0))) {
      std::size_t at = digits.size();
      while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
      if (at > 0) {
        ++digits[at - 1];
      } else {
        digits.insert(digits.begin(), '1');
        ++integerDigits;
      }
    }
  }
  while (digits.size() > integerDigits && digits.back() == '0') digits.pop_back();
  if (digits.size() > integerDigits) digits.insert(integerDigits, 1, '.');
  return seconds < 0 ? "-" + digits : digits;
}

std::string TaskValueName(char letter, int slot) {
  std::string name(1, letter);
  name += std::to_string(slot);
  return name;
}

std::string TaskCountNotice(const TaskCountRepair& repair) {
  const std::string now = std::to_string(repair.taskCount);
  switch (repair.found) {
    case TaskCountRepair::Found::NotANumber:
      return "任务数 TaskNum 原来不是整数，已改为实有的任务数 " + now + "。";
    case TaskCountRepair::Found::Missing:
      return "任务数 TaskNum 原来不存在，已改为实有的任务数 " + now + "。";
    case TaskCountRepair::Found::Number:
      break;
  }
  return "任务数 TaskNum 原为 " + std::to_string(repair.storedCount) + "，与实有的任务不符，已改为 " + now + "。";
}

std::vector<std::string> TaskStore::LoadSettings() {
  // The policy is not the store's to load: it stays as it was read.
  Policy policy = std::move(settings_.policy);
  settings_ = Settings{};
  settings_.policy = std::move(policy);
  taskCountRepair_.reset();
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
  LoadTaskCount();
  std::int32_t showBootTime = 0;  // read here only so that it exists for later reads
  loadInteger(kShowBootTimeValue, showBootTime);
  loadInteger(kCtrlOnHotkeysValue, settings_.ctrlOnHotkeys);
  std::int32_t catchUpMissedRuns = 0;
  loadInteger(kCatchUpMissedValue, catchUpMissedRuns);
  settings_.catchUpMissedRuns = catchUpMissedRuns != 0;
  loadInteger(kWarnAheadMinutesValue, settings_.warnAheadMinutes);
  // A hand-edited count out of range would warn hours ahead, or after the fact.
  if (!IsUsableWarnAhead(settings_.warnAheadMinutes)) {
    settings_.warnAheadMinutes = kDefaultWarnAheadMinutes;
    key_.WriteInteger(kWarnAheadMinutesValue, kDefaultWarnAheadMinutes);
    reset.emplace_back(kWarnAheadMinutesValue);
  }
  return reset;
}

// The count is what every scan walks and where the next task goes, so one
// that cannot be trusted would hide tasks, send a new one where it is never
// read, or make each scan walk millions of empty slots. A count whose last
// slot is there is kept as it is, even with slots missing below it: those
// have always read as unused ones.
void TaskStore::LoadTaskCount() {
  FinishInterruptedDelete();

  TaskCountRepair repair;
  if (!key_.HasValue(kTaskCountValue)) {
    repair.found = TaskCountRepair::Found::Missing;
  } else {
    try {
      repair.storedCount = key_.ReadInteger(kTaskCountValue);
    } catch (const Error& error) {
      if (error.kind() != ErrorKind::WrongType) throw;
      repair.found = TaskCountRepair::Found::NotANumber;
    }
  }
  if (repair.found == TaskCountRepair::Found::Number && repair.storedCount >= 0 &&
      (repair.storedCount == 0 || key_.HasValue(TaskValueName('A', repair.storedCount)) ||
       repair.storedCount <= CountPresentSlots())) {
    settings_.taskCount = repair.storedCount;
    return;
  }
  repair.taskCount = CountPresentSlots();
  settings_.taskCount = repair.taskCount;
  key_.WriteInteger(kTaskCountValue, repair.taskCount);
  // A new key has no count and no tasks: that is the default, not a repair.
  if (repair.found != TaskCountRepair::Found::Missing || repair.taskCount != 0) taskCountRepair_ = repair;
}

// Walks only as far as the slots really go, however large the stored count.
int TaskStore::CountPresentSlots() {
  int count = 0;
  while (count < std::numeric_limits<std::int32_t>::max() && key_.HasValue(TaskValueName('A', count + 1))) ++count;
  return count;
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
  RefuseWhileLocked();
  FinishInterruptedDelete();
  // Slots past the count can be left by a run that stopped before it wrote
  // the count; they are tasks all the same, so the new one goes after them
  // and they are counted again rather than overwritten.
  int slot = std::max(settings_.taskCount, 0);
  do {
    if (slot == std::numeric_limits<std::int32_t>::max()) throw Error("任务数已达上限，不能再添加任务。");
    ++slot;
  } while (key_.HasValue(TaskValueName('A', slot)));
  // The copy follows the store only once the count is written, so a refused
  // write cannot leave the copy pointing past the last slot.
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
  RefuseWhileLocked();
  key_.WriteText(TaskValueName('A', slot), "");
  key_.WriteText(TaskValueName('B', slot), "");
  key_.WriteText(TaskValueName('C', slot), "");
  const std::string flag = ReadTaskValue('D', slot);
  key_.WriteText(TaskValueName('A', slot), scheduleText);
  key_.WriteText(TaskValueName('B', slot), taskTypeName);
  key_.WriteText(TaskValueName('C', slot), taskArgument);
  if (flag.empty()) key_.WriteText(TaskValueName('D', slot), "启用");
}

// Closing the gap moves every later task down one value at a time, and a
// program stopped in the middle would leave a slot holding the schedule of
// one task and the type of another. So the deletion is journaled in the key
// itself: before each slot is moved, kDeleteJournalValue records the deleted
// slot, the slot being moved and the last slot, and a slot is moved by
// emptying its destination's schedule first and writing it back last. The
// slot being moved is never written while it is moved, so moving it again
// from the start is always right, and the next start (or the next deletion)
// finishes whatever the journal says is left.
//
// The journal is one extra value that earlier versions of the program do not
// read. For them the key stays a list of whole tasks at every step: the slot
// being written has an empty schedule, which they have always shown as an
// unused slot and never run, and TaskNum changes only once, at the end. What
// they may see after a crash is a task twice, for as long as a slot and the
// one above it hold the same task. The journal is kept only while TaskNum is
// the count it started from (or one less, once the tail is gone): a key an
// earlier version has since added to, deleted from or imported into is left
// as that version made it.
void TaskStore::DeleteTask(int slot) {
  RefuseWhileLocked();
  const std::optional<DeleteJournal> pending = ReadDeleteJournal();
  if (FinishInterruptedDelete()) {
    // An earlier deletion was refused half-way, so the caller's slot
    // numbers are those from before it: only a retry of that one is done.
    if (pending->deleted == slot) return;
    throw Error("上一次删除任务没有完成，现已完成，任务的序号因此有变。请关闭设置窗口后重新打开，再删除任务。");
  }
  const int last = settings_.taskCount;
  // A slot outside the list would otherwise drop the last task.
  if (slot < 1 || slot > last) return;
  RunDelete({slot, slot + 1, last});
}

// The dialogs grey what the lock forbids; this catches an editor opened
// before the policy came, and every other way in.
void TaskStore::RefuseWhileLocked() const {
  if (settings_.policy.lockTaskList) throw Error(std::string(kTaskListLockedMessage));
}

std::optional<TaskStore::DeleteJournal> TaskStore::ReadDeleteJournal() {
  if (!key_.HasValue(kDeleteJournalValue)) return std::nullopt;
  std::string text;
  try {
    text = key_.ReadText(kDeleteJournalValue);
  } catch (const Error&) {
    return std::nullopt;
  }
  DeleteJournal journal;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  int* fields[] = {&journal.deleted, &journal.next, &journal.last};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) {
      if (p == end || *p != ',') return std::nullopt;
      ++p;
    }
    const auto result = std::from_chars(p, end, *fields[i]);
    if (result.ec != std::errc()) return std::nullopt;
    p = result.ptr;
  }
  if (p != end || journal.deleted < 1 || journal.last < journal.deleted || journal.next <= journal.deleted ||
      journal.last == std::numeric_limits<std::int32_t>::max() || journal.next > journal.last + 1) {
    return std::nullopt;
  }
  return journal;
}

bool TaskStore::FinishInterruptedDelete() {
  if (!key_.HasValue(kDeleteJournalValue)) return false;
  const std::optional<DeleteJournal> journal = ReadDeleteJournal();
  std::optional<std::int32_t> count;
  try {
    count = key_.ReadInteger(kTaskCountValue);
  } catch (const Error&) {
  }
  if (journal && count == journal->last) {
    RunDelete(*journal);
    return true;
  }
  const bool countWritten = journal && count == journal->last - 1;
  if (countWritten) {
    for (char letter : {'A', 'B', 'C', 'D'}) key_.DeleteValue(TaskValueName(letter, journal->last));
    settings_.taskCount = *count;
  }
  key_.DeleteValue(kDeleteJournalValue);
  return countWritten;
}

void TaskStore::RunDelete(DeleteJournal journal) {
  const auto record = [&](int next) {
    key_.WriteText(kDeleteJournalValue, std::to_string(journal.deleted) + "," + std::to_string(next) + "," +
                                            std::to_string(journal.last));
  };
  for (int k = journal.next; k <= journal.last; ++k) {
    record(k);
    key_.WriteText(TaskValueName('A', k - 1), "");
    for (char letter : {'D', 'C', 'B', 'A'}) {
      key_.WriteText(TaskValueName(letter, k - 1), ReadTaskValue(letter, k));
    }
  }
  record(journal.last + 1);
  for (char letter : {'A', 'B', 'C', 'D'}) key_.DeleteValue(TaskValueName(letter, journal.last));
  key_.WriteInteger(kTaskCountValue, journal.last - 1);
  settings_.taskCount = journal.last - 1;
  key_.DeleteValue(kDeleteJournalValue);
}

void TaskStore::SetTaskEnabled(int slot, std::string_view flag) {
  RefuseWhileLocked();
  key_.WriteText(TaskValueName('D', slot), flag);
}

bool IsUsableCountdown(std::int32_t seconds) { return seconds >= 1 && seconds <= 24 * 60 * 60; }

std::string CountdownReplacedNotice(std::int32_t seconds) {
  return "关机前等待时间" + IntToStr(seconds) + "秒不在1秒到24小时之间，已改用默认的60秒。";
}

std::optional<std::string> CountdownMinutesProblem(std::string_view minutesText) {
  if (minutesText.empty()) return "请填写关机前等待的分钟数";
  std::int32_t seconds = 0;
  try {
    seconds = CountdownSecondsFromMinutes(minutesText);
  } catch (const Error&) {
    return "关机前等待的分钟数只能是数字，如 1 或 0.5";
  }
  if (!IsUsableCountdown(seconds)) return "关机前等待时间应在1秒到24小时之间";
  return std::nullopt;
}

bool IsUsableWarnAhead(std::int32_t minutes) { return minutes >= 0 && minutes <= kMaxWarnAheadMinutes; }

std::optional<std::string> WarnAheadMinutesProblem(std::string_view minutesText) {
  if (minutesText.empty()) return "请填写提前提醒的分钟数，0为不提醒";
  if (WarnAheadMinutesFrom(minutesText)) return std::nullopt;
  return "提前提醒的分钟数应为0到" + IntToStr(kMaxWarnAheadMinutes) + "之间的整数，0为不提醒";
}

std::optional<std::string> TaskStore::KeepCountdownUsable() {
  const std::int32_t seconds = settings_.countdownSeconds;
  if (IsUsableCountdown(seconds)) return std::nullopt;
  key_.WriteInteger(kCountdownSecondsValue, kDefaultCountdownSeconds);
  settings_.countdownSeconds = kDefaultCountdownSeconds;
  return CountdownReplacedNotice(seconds);
}

std::optional<std::string> TaskStore::SaveSettings(const SettingsInput& input) {
  const Policy& policy = settings_.policy;
  std::optional<std::int32_t> typed;
  if (!policy.countdownSeconds) typed = CountdownSecondsFromMinutes(input.countdownMinutes);
  const std::int32_t seconds = typed && IsUsableCountdown(*typed) ? *typed : kDefaultCountdownSeconds;
  const std::optional<std::int32_t> warnAheadMinutes = WarnAheadMinutesFrom(input.warnAheadMinutes);
  if (!warnAheadMinutes) throw Error(*WarnAheadMinutesProblem(input.warnAheadMinutes));

  key_.WriteInteger(kShowBootTimeValue, input.showBootTime ? 1 : 0);
  if (typed) {
    key_.WriteInteger(kCountdownSecondsValue, seconds);
    settings_.countdownSeconds = seconds;
  }
  if (!policy.warningSoundPath && input.soundPath != settings_.warningSoundPath) {
    key_.WriteText(kWarningSoundValue, input.soundPath);
    settings_.warningSoundPath = input.soundPath;
  }
  if (!policy.closeProgramsBeforeStandby) {
    key_.WriteInteger(kCloseProgramsValue, input.closePrograms ? 1 : 0);
    settings_.closeProgramsBeforeStandby = input.closePrograms ? 1 : 0;
  }
  if (!policy.ctrlOnHotkeys) {
    key_.WriteInteger(kCtrlOnHotkeysValue, input.ctrlHotkeys ? 1 : 0);
    settings_.ctrlOnHotkeys = input.ctrlHotkeys ? 1 : 0;
  }
  key_.WriteInteger(kCatchUpMissedValue, input.catchUpMissedRuns ? 1 : 0);
  settings_.catchUpMissedRuns = input.catchUpMissedRuns;
  key_.WriteInteger(kWarnAheadMinutesValue, *warnAheadMinutes);
  settings_.warnAheadMinutes = *warnAheadMinutes;
  if (typed && seconds != *typed) return CountdownReplacedNotice(*typed);
  return std::nullopt;
}

}  // namespace zorvik

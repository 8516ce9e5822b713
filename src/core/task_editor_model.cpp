/*
 * Maps the task editor's fields to and from the three texts a task is stored as, and decides what
 * OK refuses or questions. CheckEditorFields works in a fixed order: a missing schedule kind
 * first, then TextProblems over the text boxes, then MissingField, and Warnings only when nothing
 * was refused. LoadEditorFields fills fields from a stored TaskRecord and ends by running the same
 * TextProblems, so each load report matches a later OK refusal. ComposeEditorTask builds the
 * stored texts. WriteEditorTask writes them through a JournaledStore, so a failed write is rolled
 * back together with the settings copy.
 */
#include "task_editor_model.h"

#include <array>
#include <exception>
#include <limits>

#include "calendar.h"
#include "error.h"
#include "store_journal.h"

namespace zorvik {

namespace {

// An empty optional compares unequal to both backup types, so no type at all counts as no backup.
bool IsBackup(std::optional<TaskType> type) {
  return type == TaskType::BackupFile || type == TaskType::BackupFolder;
}

// Offered as the argument box's list through TaskTypePresentation::presets; the first reminder
// preset is also the text a reminder starts with on a type change.
constexpr std::array<std::string_view, 5> kReminderPresets = {
    "下班时间到。", "要去上班啰。", "该吃饭了。", "该休息一下了。", "放学了。"};
constexpr std::array<std::string_view, 2> kAdapterPresets = {"本地连接", "以太网"};
// The entries after the first are wake days 1 to kLastWakeDay, the same range WakeDayProblem
// accepts.
constexpr std::array<std::string_view, 10> kWakePresets = {
    "不唤醒", "第1天", "第2天", "第3天", "第4天", "第5天", "第6天", "第7天", "第8天", "第9天"};

// These prompts are both a type's starting text and its hint, which is why MissingField treats a
// box still holding its hint as empty.
constexpr std::string_view kOpenFilePrompt = "可以打开mp3文件，程序，网址，电影视频等";
constexpr std::string_view kCloseProgramPrompt = "在此输入程序的文件名或按浏览。";

// A high bound of exactly this value tells NumberProblem to word its message as a lower bound
// only.
constexpr std::int64_t kNoLimit = std::numeric_limits<std::int32_t>::max();

// Single quotes keep an empty or blank value visible in a message: an empty text shows as ''.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

// Why `text` is not a whole number from `low` to `high` as the scheduler
// converts it, or none.
std::optional<std::string> NumberProblem(std::string_view text, std::int64_t low, std::int64_t high) {
  std::int32_t value = 0;
  try {
    // A text that does not convert reports the conversion's own message, which loading shows as
    // the reason.
    value = StrToInt(text);
  } catch (const Error& error) {
    return error.what();
  }
  // Example: "0" with low 1 and kNoLimit gives "'0' 不能小于1"; "13" with 1 to 12 gives "'13'
  // 不在1到12之间".
  if (value >= low && value <= high) return std::nullopt;
  if (high == kNoLimit) return Quoted(text) + " 不能小于" + IntToStr(low);
  return Quoted(text) + " 不在" + IntToStr(low) + "到" + IntToStr(high) + "之间";
}

std::optional<std::string> WeekDayProblem(std::string_view text) {
  // Only the exact "7" is Sunday; "07" converts to 7 and would never come.
  if (!NumberProblem(WeeklyDayField(text), 0, 6)) return std::nullopt;
  // The range test runs on WeeklyDayField's result, which must fall in 0 to 6, while the message
  // names the 1 to 7 the user types.
  return Quoted(text) + " 不是星期1到7";
}

// The days the hibernation can arm its wake-up timer for; the run refuses
// any other, so the editor must not write one.
constexpr int kLastWakeDay = 9;

// "不唤醒", empty (no wake-up either) or "第" N "天" with N from 1 to 9.
std::optional<std::string> WakeDayProblem(std::string_view dayText) {
  // An empty box and the no-wake text both mean no wake-up; ComposeEditorTask writes the argument
  // unchanged for both.
  if (dayText.empty() || dayText == kNoWake) return std::nullopt;
  constexpr std::string_view kFirst = "第", kLast = "天";
  if (dayText.starts_with(kFirst) && dayText.ends_with(kLast) &&
      dayText.size() > kFirst.size() + kLast.size()) {
    const std::string_view n =
        dayText.substr(kFirst.size(), dayText.size() - kFirst.size() - kLast.size());
    if (!NumberProblem(n, 1, kLastWakeDay)) return std::nullopt;
  }
  return Quoted(dayText) + " 不是“不唤醒”或“第1天”到“第" + IntToStr(kLastWakeDay) + "天”";
}

// One refused text box with two wordings: `reason` for LoadEditorFields' report and `message` for
// CheckEditorFields' refusal.
struct FieldProblem {
  EditorField field;
  std::string text;
  std::string reason;   // as loading reports a stored task: the conversion's own message where one failed
  std::string message;  // as OK tells the user
};

// Non-empty and digits only; CountMessage uses it to tell a number too large to convert from text
// with other characters.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// OK's words for a count that is not a whole number of at least `low`.
std::string CountMessage(EditorField field, std::string_view text, std::int64_t low) {
  const std::string label(EditorFieldLabel(field));
  if (text.empty()) return "请填写" + label;
  try {
    // Converted again only to choose the wording: "99999999999" fails but is all digits, giving
    // "太大"; "12a" gives "只能是数字".
    StrToInt(text);
  } catch (const Error&) {
    return label + (AllDigits(text) ? "太大" : "只能是数字");
  }
  // Reached when the text converts but lies below `low`: low 1 gives "至少为1", low 0 gives "不能为负数".
  return label + (low > 0 ? "至少为" + IntToStr(static_cast<std::int32_t>(low)) : "不能为负数");
}

// Names the allowed range whatever the wrong text was, e.g. "月应为1到12".
std::string RangeMessage(EditorField field, int low, int high) {
  return std::string(EditorFieldLabel(field)) + "应为" + IntToStr(low) + "到" + IntToStr(high);
}

// The text fields whose content OK cannot write, in the order of the form.
// Shared by OK and by loading, so that whatever loading reports is exactly
// what OK then refuses.
std::vector<FieldProblem> TextProblems(const TaskEditorFields& f) {
  std::vector<FieldProblem> problems;
  // `count` checks an open-ended count and `range` a bounded one; both record the scheduler-style
  // reason and the user-facing message together.
  const auto count = [&](EditorField field, const std::string& text, std::int64_t low) {
    if (auto reason = NumberProblem(text, low, kNoLimit)) {
      problems.push_back({field, text, std::move(*reason), CountMessage(field, text, low)});
    }
  };
  const auto range = [&](EditorField field, const std::string& text, int low, int high) {
    if (auto reason = NumberProblem(text, low, high)) {
      problems.push_back({field, text, std::move(*reason), RangeMessage(field, low, high)});
    }
  };
  // With no kind checked the Daily case applies, which has no box to check, so only the
  // hibernation argument can be reported.
  switch (f.kind.value_or(ScheduleKind::Daily)) {
    case ScheduleKind::Idle:
      // Idle for 0 minutes is every minute the user works.
      count(EditorField::IdleMinutes, f.idleMinutes, 1);
      break;
    case ScheduleKind::Weekly:
      if (auto reason = WeekDayProblem(f.weekDay)) {
        problems.push_back({EditorField::WeekDay, f.weekDay, std::move(*reason), RangeMessage(EditorField::WeekDay, 1, 7)});
      }
      break;
    case ScheduleKind::Monthly:
      range(EditorField::MonthDay, f.monthDay, 1, 31);
      break;
    case ScheduleKind::Yearly: {
      // The date test below runs only when month and day each passed; ScheduleNumber then never
      // sees text that did not convert.
      const std::size_t before = problems.size();
      range(EditorField::Month, f.month, 1, 12);
      range(EditorField::MonthDay, f.yearDay, 1, 31);
      if (problems.size() != before) break;
      Schedule yearly;
      yearly.kind = ScheduleKind::Yearly;
      yearly.month = ScheduleNumber(f.month);
      yearly.day = ScheduleNumber(f.yearDay);
      // 2月30日 and the like: the scheduler's own word on it.
      if (std::string never = WhyNeverDue(yearly); !never.empty()) {
        // The scheduler's explanation serves as both reason and message.
        problems.push_back({EditorField::MonthDay, f.yearDay, never, never});
      }
      break;
    }
    case ScheduleKind::AfterBoot:
      // Empty boxes are written as "0".
      if (!f.bootHours.empty()) count(EditorField::BootHours, f.bootHours, 0);
      if (!f.bootMinutes.empty()) count(EditorField::BootMinutes, f.bootMinutes, 0);
      break;
    case ScheduleKind::Interval:
      count(EditorField::IntervalMinutes, f.intervalMinutes, 1);
      break;
    case ScheduleKind::Once:
    case ScheduleKind::Daily:
      break;
  }
  // Checked whatever the schedule kind; an index outside the list gives no type and skips the
  // check.
  if (TaskTypeAt(f.typeIndex.value_or(-1)) == TaskType::Hibernate) {
    if (auto reason = WakeDayProblem(f.argument)) {
      problems.push_back({EditorField::WakeDay, f.argument, std::move(*reason),
                          "唤醒日应为“不唤醒”或“第1天”到“第" + IntToStr(kLastWakeDay) + "天”"});
    }
  }
  return problems;
}

// What OK refuses beyond the texts a stored task may hold: a missing type,
// or an argument or target the type cannot do without.
std::optional<FieldMessage> MissingField(const TaskEditorFields& f) {
  // An index TaskTypeAt rejects counts the same as no selection.
  if (!f.typeIndex || !TaskTypeAt(*f.typeIndex)) return FieldMessage{EditorField::TaskType, "请选择任务类型"};
  // The system version only picks an adapter name to offer.
  const TaskTypePresentation p = PresentTaskType(*f.typeIndex, 0);
  // The prompt put into the box to be typed over is no argument either.
  const bool noArgument = f.argument.empty() || (!p.hint.empty() && f.argument == p.hint);
  // A type with an empty argumentMissing accepts any argument, including none.
  if (!p.argumentMissing.empty() && noArgument) return FieldMessage{EditorField::Argument, std::string(p.argumentMissing)};
  if (p.showBackupTarget && f.backupTarget.empty()) return FieldMessage{EditorField::BackupTarget, "请填写目标文件夹"};
  return std::nullopt;
}

std::vector<FieldMessage> Warnings(const TaskEditorFields& f, const ClockReading& now, BackupFileSystem& files) {
  std::vector<FieldMessage> warnings;
  if (f.kind == ScheduleKind::Once) {
    const ClockReading at{f.onceDate.year, f.onceDate.month, 0, f.onceDate.day, f.onceTime.hour, f.onceTime.minute};
    // Only a moment strictly before now is warned of; the current minute itself passes.
    if (MinutesBetween(now, at) < 0) {
      warnings.push_back({EditorField::OnceDate, "这个时间已经过去，任务不会再运行。仍要保存吗？"});
    }
  }
  // StrToInt cannot throw here: Warnings runs only after TextProblems accepted month and yearDay
  // for a Yearly kind.
  if (f.kind == ScheduleKind::Yearly && StrToInt(f.month) == 2 && StrToInt(f.yearDay) == 29) {
    warnings.push_back({EditorField::MonthDay, "2月29日只有闰年才有，任务四年才运行一次。仍要保存吗？"});
  }
  const std::optional<TaskType> type = TaskTypeAt(f.typeIndex.value_or(-1));
  // Looked for through `files` at OK time, so a source on an unplugged drive is a warning, not a
  // refusal.
  if (type == TaskType::BackupFile && !files.FindFile(f.argument)) {
    warnings.push_back({EditorField::Argument, "现在找不到这个源文件（也许在没有接上的移动盘上）。仍要保存吗？"});
  }
  if (type == TaskType::BackupFolder && !files.FolderExists(f.argument)) {
    warnings.push_back({EditorField::Argument, "现在找不到这个源文件夹（也许在没有接上的移动盘上）。仍要保存吗？"});
  }
  return warnings;
}

// Takes the fields by value and returns the copy with hour and minute set from the picker through
// IntToStr.
ScheduleFields WithTime(ScheduleFields fields, TimeOfDay time) {
  fields.hour = IntToStr(time.hour);
  fields.minute = IntToStr(time.minute);
  return fields;
}

// A picker time from stored hour and minute texts.
std::optional<TimeOfDay> ReadTime(const std::string& hour, const std::string& minute,
                                  std::string& reason) {
  // The first out-of-range part sets `reason` and the caller's picker keeps its value; hour must
  // be 0 to 23, minute 0 to 59.
  if (auto problem = NumberProblem(hour, 0, 23)) {
    reason = *problem;
    return std::nullopt;
  }
  if (auto problem = NumberProblem(minute, 0, 59)) {
    reason = *problem;
    return std::nullopt;
  }
  // These conversions cannot fail, since NumberProblem already converted both texts.
  return TimeOfDay{StrToInt(hour), StrToInt(minute)};
}

}  // namespace

TaskEditorFields OpeningEditorFields(const CalendarDate& today, TimeOfDay now, bool forEditing) {
  TaskEditorFields fields;
  fields.onceDate = today;
  // Every schedule picker starts at the current time, whichever kind the user later checks.
  fields.onceTime = fields.dailyTime = fields.weeklyTime = fields.monthlyTime = fields.yearlyTime = now;
  fields.intervalStart = now;
  if (!forEditing) fields.wakeTime = now;
  return fields;
}

EditorCheck CheckEditorFields(const TaskEditorFields& fields, const ClockReading& now, BackupFileSystem& files) {
  EditorCheck check;
  // A missing kind stops at once; TextProblems and Warnings would otherwise read the boxes of a
  // kind not chosen.
  if (!fields.kind) {
    check.refusal = FieldMessage{EditorField::Schedule, "请选择时间"};
    return check;
  }
  const std::vector<FieldProblem> problems = TextProblems(fields);
  if (!problems.empty()) {
    // Only the first problem in form order is refused; the next shows once it is put right.
    check.refusal = FieldMessage{problems.front().field, problems.front().message};
    return check;
  }
  check.refusal = MissingField(fields);
  // Warnings are gathered only after every refusal check passed, so they can convert month and day
  // without a failure.
  if (!check.refusal) check.warnings = Warnings(fields, now, files);
  return check;
}

ComposedTask ComposeEditorTask(TaskEditorFields& f, const ShortDateFormat& dateFormat) {
  ComposedTask task;
  // With no kind checked the schedule text stays empty.
  if (f.kind) {
    ScheduleFields s;
    switch (*f.kind) {
      case ScheduleKind::Idle:
        s.n = f.idleMinutes;
        break;
      case ScheduleKind::Once:
        s = WithTime(s, f.onceTime);
        s.date = DateToStr(f.onceDate, dateFormat);
        break;
      case ScheduleKind::Daily:
        s = WithTime(s, f.dailyTime);
        break;
      case ScheduleKind::Weekly:
        s = WithTime(s, f.weeklyTime);
        s.week = f.weekDay;
        break;
      case ScheduleKind::Monthly:
        s = WithTime(s, f.monthlyTime);
        s.day = f.monthDay;
        break;
      case ScheduleKind::Yearly:
        s = WithTime(s, f.yearlyTime);
        s.month = f.month;
        s.day = f.yearDay;
        break;
      case ScheduleKind::AfterBoot:
        if (f.bootHours.empty()) f.bootHours = "0";
        if (f.bootMinutes.empty()) f.bootMinutes = "0";
        s.hour = f.bootHours;
        s.minute = f.bootMinutes;
        break;
      case ScheduleKind::Interval:
        s = WithTime(s, f.intervalStart);
        s.n = f.intervalMinutes;
        break;
    }
    // ScheduleFields members a kind does not set stay empty.
    task.scheduleText = ComposeScheduleText(*f.kind, s);
  }

  const std::optional<TaskType> type = TaskTypeAt(f.typeIndex.value_or(-1));
  if (type) task.taskTypeName = TaskTypeName(*type);
  // A hibernation with a wake day joins the day with wakeTime; an empty or no-wake argument is
  // written unchanged.
  if (type == TaskType::Hibernate && !f.argument.empty() && f.argument != kNoWake) {
    task.taskArgument = ComposeWakeSetting(f.argument, f.wakeTime.hour, f.wakeTime.minute);
  } else if (IsBackup(type)) {
    // Source, target and overwrite are packed into the one argument text; LoadEditorFields takes
    // them apart with SplitBackupArgument.
    task.taskArgument = ComposeBackupArgument(f.argument, f.backupTarget, f.overwrite);
  } else {
    task.taskArgument = f.argument;
  }
  return task;
}

std::string_view EditorFieldLabel(EditorField field) {
  switch (field) {
    case EditorField::Schedule: return "时间";
    case EditorField::TaskType: return "任务类型";
    case EditorField::IdleMinutes: return "空闲分钟数";
    case EditorField::OnceDate: return "日期";
    case EditorField::Time: return "时刻";
    case EditorField::WeekDay: return "星期";
    case EditorField::MonthDay: return "日";
    case EditorField::Month: return "月";
    case EditorField::BootHours: return "开机小时数";
    case EditorField::BootMinutes: return "开机分钟数";
    case EditorField::IntervalMinutes: return "间隔分钟数";
    case EditorField::WakeDay: return "唤醒日";
    case EditorField::WakeTime: return "唤醒时刻";
    case EditorField::Argument: return "任务属性";
    case EditorField::BackupTarget: return "目标文件夹";
  }
  // Reached only for a value outside the enumerators, giving an empty label.
  return {};
}

EditorLoad LoadEditorFields(const TaskRecord& task, TaskEditorFields opening,
                            const ShortDateFormat& dateFormat, int currentYear) {
  // Loading starts from the opening fields, so any part that fails keeps its opening value.
  EditorLoad load{std::move(opening), {}};
  TaskEditorFields& f = load.fields;
  const auto report = [&](EditorField field, std::string text, std::string reason) {
    load.problems.push_back({field, std::move(text), std::move(reason)});
  };

  const std::optional<TaskType> type = TaskTypeNamed(task.taskTypeName);
  // An unknown type falls back to Reminder's list index and is reported below.
  f.typeIndex = ListIndexOf(type.value_or(TaskType::Reminder));
  if (!type) report(EditorField::TaskType, task.taskTypeName, Quoted(task.taskTypeName) + " 不是已知的任务类型，已选“提醒”");

  f.argument = task.taskArgument;
  if (type == TaskType::Hibernate) {
    const WakeSetting wake = SplitWakeSetting(task.taskArgument);
    f.argument = wake.dayText;
    // The wake time is read only when a wake day is set; otherwise wakeTime keeps its opening
    // value.
    if (wake.dayText != kNoWake) {
      std::string reason;
      if (auto time = ReadTime(wake.hour, wake.minute, reason)) {
        f.wakeTime = *time;
      } else {
        // Reported with both stored texts, e.g. "25时61分", since either part may be the bad one.
        report(EditorField::WakeTime, wake.hour + "时" + wake.minute + "分", reason);
      }
    }
  } else if (IsBackup(type)) {
    const BackupArgument backup = SplitBackupArgument(task.taskArgument);
    f.argument = backup.source;
    f.backupTarget = backup.target;
    // Only exactly "1" checks overwrite; any other flag leaves it unchecked.
    f.overwrite = backup.flag == "1";
  }

  f.kind = ScheduleKindOf(task.scheduleText);
  if (!f.kind) {
    // An empty schedule text leaves no kind checked without a report; only unrecognised non-empty
    // text is reported.
    if (!task.scheduleText.empty()) {
      report(EditorField::Schedule, task.scheduleText, Quoted(task.scheduleText) + " 不是可识别的时间");
    }
  } else {
    const ScheduleFields s = SplitScheduleText(*f.kind, task.scheduleText);
    // Every kind's time failure reports under the one Time field, and the picker keeps its opening
    // value.
    const auto readTime = [&](TimeOfDay& picker) {
      std::string reason;
      if (auto time = ReadTime(s.hour, s.minute, reason)) {
        picker = *time;
      } else {
        report(EditorField::Time, s.hour + "时" + s.minute + "分", reason);
      }
    };
    switch (*f.kind) {
      case ScheduleKind::Idle:
        f.idleMinutes = s.n;
        break;
      case ScheduleKind::Once:
        try {
          f.onceDate = StrToDate(s.date, dateFormat, currentYear);
        } catch (const Error& error) {
          // A date that does not parse leaves onceDate at its opening value, and the parser's
          // message becomes the reason.
          report(EditorField::OnceDate, s.date, error.what());
        }
        readTime(f.onceTime);
        break;
      case ScheduleKind::Daily:
        readTime(f.dailyTime);
        break;
      case ScheduleKind::Weekly:
        // Stored week text goes through WeeklyDayField, the same conversion WeekDayProblem checks.
        f.weekDay = WeeklyDayField(s.week);
        readTime(f.weeklyTime);
        break;
      case ScheduleKind::Monthly:
        f.monthDay = s.day;
        readTime(f.monthlyTime);
        break;
      case ScheduleKind::Yearly:
        f.month = s.month;
        f.yearDay = s.day;
        readTime(f.yearlyTime);
        break;
      case ScheduleKind::AfterBoot:
        f.bootHours = s.hour;
        f.bootMinutes = s.minute;
        break;
      case ScheduleKind::Interval:
        f.intervalMinutes = s.n;
        readTime(f.intervalStart);
        break;
    }
  }

  // The text boxes hold what was stored; list every one that OK would refuse.
  for (FieldProblem& problem : TextProblems(f)) {
    // These follow the type, schedule and picker reports, in form order.
    report(problem.field, std::move(problem.text), std::move(problem.reason));
  }
  return load;
}

std::string DescribeLoadProblems(const std::vector<EditorLoadProblem>& problems) {
  std::string message = "这个任务有以下内容无法读取，请检查后再保存：";
  // One line per problem as label and reason; the stored text is carried in the problem but not
  // shown here.
  for (const EditorLoadProblem& problem : problems) {
    message += '\n';
    message += EditorFieldLabel(problem.field);
    message += "：";
    message += problem.reason;
  }
  return message;
}

TaskTypePresentation PresentTaskType(int typeIndex, int osMajorVersion) {
  TaskTypePresentation p;
  p.argumentLabel = "属性：";
  const std::optional<TaskType> type = TaskTypeAt(typeIndex);
  // An index outside the list falls into the Reminder case.
  switch (type.value_or(TaskType::Reminder)) {
    case TaskType::OpenFile:
      p.argumentLabel = "文件:";
      p.argumentText = p.hint = kOpenFilePrompt;
      p.argumentMissing = "请填写要打开的文件";
      break;
    case TaskType::OpenFolder:
      p.argumentLabel = "文件夹:";
      p.hint = "可以定时打开指定的文件夹。";
      p.browseFolderPrompt = "请选择需要定时打开的文件夹。";
      p.argumentMissing = "请填写要打开的文件夹";
      break;
    case TaskType::CloseProgram:
      p.argumentLabel = "程序：";
      p.argumentText = p.hint = kCloseProgramPrompt;
      p.argumentMissing = "请填写要关闭的程序";
      break;
    case TaskType::Hibernate:
      p.argumentLabel = "自动开机：";
      // Hibernation starts at the no-wake text and shows the wake-time picker, with no browse
      // button.
      p.presets = kWakePresets;
      p.argumentText = kNoWake;
      p.showBrowse = false;
      p.browseInUse = false;
      p.showWakeTime = true;
      break;
    case TaskType::DisableAdapter:
    case TaskType::EnableAdapter:
      p.presets = kAdapterPresets;
      p.argumentText = osMajorVersion < 10 ? kAdapterPresets[0] : kAdapterPresets[1];
      p.argumentMissing = "请填写网卡的名称";
      p.browseInUse = false;
      break;
    case TaskType::BackupFile:
      p.argumentLabel = "源文件：";
      p.showBackupTarget = true;
      p.argumentMissing = "请填写要备份的源文件";
      break;
    case TaskType::BackupFolder:
      p.argumentLabel = "源文件夹：";
      p.showBackupTarget = true;
      p.browseFolderPrompt = "选择需要备份的源文件夹。";
      p.argumentMissing = "请填写要备份的源文件夹";
      break;
    case TaskType::HangUp: case TaskType::DialUp: case TaskType::LogOff: case TaskType::Standby:
    case TaskType::Restart: case TaskType::ShutDown: case TaskType::FastRestart: case TaskType::FastShutdown:
    case TaskType::CleanJunk:
      // These types take no argument, so both box and browse are disabled.
      p.argumentInUse = false;
      p.browseInUse = false;
      break;
    case TaskType::Reminder:  // and whatever is not a type at all
      p.argumentLabel = "提醒语：";
      p.presets = kReminderPresets;
      p.argumentText = kReminderPresets[0];
      p.browseInUse = false;
      break;
  }
  return p;
}

std::string BackupTargetFor(int typeIndex, std::string_view chosenFolder, std::string_view source) {
  // A cancelled choice or any type but a folder backup returns the chosen text as is.
  if (chosenFolder.empty() || TaskTypeAt(typeIndex) != TaskType::BackupFolder) return std::string(chosenFolder);
  // A source typed with a trailing "\" still names its folder.
  while (source.ends_with('\\')) source.remove_suffix(1);
  // Example: "D:\work\docs\" trims to "D:\work\docs", the last backslash sits at 7 and the tail is
  // "\docs"; into "E:\bak" gives "E:\bak\docs", while into "E:\" the tail's backslash is dropped,
  // giving "E:\docs".
  const std::size_t last = source.rfind('\\');
  // A source with no backslash, such as "docs", has no folder name to carry.
  if (last == std::string_view::npos) return std::string(chosenFolder);
  std::string_view tail = source.substr(last);
  if (chosenFolder.ends_with('\\')) tail.remove_prefix(1);
  std::string target(chosenFolder);
  target += tail;
  return target;
}

std::string UptimeLabelText(std::uint32_t tickMilliseconds) {
  const std::uint32_t seconds = tickMilliseconds / 1000;
  // Example: 3725000 ms is 3725 s, giving "1时2分5秒"; hours keep counting past 24.
  return "已开机时间:" + IntToStr(seconds / 3600) + "时" + IntToStr(seconds % 3600 / 60) + "分" +
         IntToStr(seconds % 60) + "秒";
}

// Deleting a lower slot shifts the followed one down: editing 5, deleting 3 makes it 4; deleting 7
// leaves it at 5.
void EditedTask::TaskDeleted(int deletedSlot) {
  if (!slot_) return;
  if (deletedSlot == *slot_) {
    slot_.reset();
  } else if (deletedSlot < *slot_) {
    --*slot_;
  }
}

std::optional<int> WriteEditorTask(TaskStore& store, const EditedTask* edited, const ComposedTask& task) {
  Settings& settings = store.settings();
  std::optional<int> slot;
  if (edited) {
    slot = edited->slot();
    // A lost slot, or one outside 1 to taskCount, writes nothing and returns none.
    if (!slot || *slot < 1 || *slot > settings.taskCount) return std::nullopt;
  }
  // ReplaceTask empties a slot before it writes the new texts; a write
  // refused in between would otherwise leave the task blank.
  JournaledStore journal(store.key());
  // Copied before any write, so the settings can be put back together with the store values.
  const Settings before = settings;
  // This TaskStore sends writes through the journal while changing the live settings.
  TaskStore journaled(journal, settings);
  try {
    if (slot) {
      journaled.ReplaceTask(*slot, task.scheduleText, task.taskTypeName, task.taskArgument);
    } else {
      slot = journaled.AppendTask(task.scheduleText, task.taskTypeName, task.taskArgument);
    }
  } catch (const std::exception& failure) {
    // The store is rolled back before the settings copy returns; an incomplete rollback replaces
    // the error with one saying so that keeps the original message.
    const bool restored = journal.Rollback();
    settings = before;
    // The refused write alone would read as if nothing had changed.
    if (!restored) throw Error(std::string("保存任务失败，原来的任务未能全部恢复。\n") + failure.what());
    throw;
  } catch (...) {
    // Exceptions of any other kind are rolled back the same way, without reporting whether every
    // value went back.
    journal.Rollback();
    settings = before;
    throw;
  }
  return slot;
}

}  // namespace zorvik

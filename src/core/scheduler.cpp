#include "scheduler.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "error.h"
#include "calendar.h"
#include "grammar.h"
#include "wake_time.h"

namespace zorvik {
namespace {

std::string RemainingText(int seconds) { return IntToStr(seconds) + " 秒"; }

constexpr char kTrayTipPrefix[] = "Zorvik2024-";

// "Zorvik2024-60秒后关机"
std::string CountdownTip(std::string_view action, int seconds) {
  return kTrayTipPrefix + IntToStr(seconds) + "秒后" + std::string(action);
}

// "Zorvik2024-已推迟关机，10分钟后重新倒计时" for a postponed countdown,
// "Zorvik2024-30分钟后开始关机倒计时" for one asked for with a delay.
std::string DelayedTip(std::string_view action, int minutes, bool postponed) {
  if (!postponed) return kTrayTipPrefix + IntToStr(minutes) + "分钟后开始" + std::string(action) + "倒计时";
  return std::string(kTrayTipPrefix) + "已推迟" + std::string(action) + "，" + IntToStr(minutes) + "分钟后重新倒计时";
}

// What is worth doing late: a reminder, a file or folder, a backup, the
// clean-up. A power action, a closed program, a dial-up or an adapter
// switched hours after its time would surprise more than help.
bool CaughtUpWhenMissed(TaskType type) {
  switch (type) {
    case TaskType::Reminder:
    case TaskType::OpenFile:
    case TaskType::OpenFolder:
    case TaskType::BackupFile:
    case TaskType::BackupFolder:
    case TaskType::CleanJunk: return true;
    default: return false;
  }
}

// How far back the runs missed while the program could not run are
// counted, and how far back one is still caught up.
constexpr std::int64_t kLongestCountedGap = 7 * 24 * 60;
constexpr std::int64_t kLongestCaughtUp = 24 * 60;

// The uptime as it will read `minutes` from now, so that the matcher the
// scan uses tells when an after-boot task will be due. Idle time cannot be
// foreseen; it is passed on as it is.
class CountersAhead final : public MinuteCounters {
 public:
  CountersAhead(MinuteCounters& counters, std::uint32_t minutes) : counters_(counters), minutes_(minutes) {}
  std::uint32_t ReadIdleMinutes() override { return counters_.ReadIdleMinutes(); }
  std::uint32_t ReadUptimeMinutes() override { return counters_.ReadUptimeMinutes() + minutes_; }

 private:
  MinuteCounters& counters_;
  std::uint32_t minutes_;
};

// Shutdown and restart end the session and whatever is unsaved in it; the
// other power actions leave it to come back to.
bool WarnsAhead(PowerAction action) {
  return action == PowerAction::ShutDown || action == PowerAction::Restart || action == PowerAction::FastShutdown ||
         action == PowerAction::FastRestart;
}

// The schedule of a task the wall clock runs: none for a text that names no
// kind or can never be due, and for one counted in idle or uptime minutes.
std::optional<Schedule> WallClockSchedule(std::string_view scheduleText) {
  std::optional<Schedule> schedule = ParseSchedule(scheduleText);
  if (!schedule || !WhyNeverDue(*schedule).empty() || schedule->kind == ScheduleKind::Idle ||
      schedule->kind == ScheduleKind::AfterBoot)
    return std::nullopt;
  return schedule;
}

// Why a countdown ended without its action, as the history tells it.
constexpr std::string_view kCancelledByUser = "用户取消了倒计时";
constexpr std::string_view kCancelledFromCommandLine = "命令行 /cancel 取消";
constexpr std::string_view kReplacedFromCommandLine = "被命令行的新请求取代";
constexpr std::string_view kTaskWithdrawn = "任务已被禁用、删除或改为其他操作";
constexpr std::string_view kMonitoringOff = "监控已停止";
constexpr std::string_view kRunNowByUser = "用户选择了立即执行";

}  // namespace

std::string WarnAheadNotice(PowerAction action, int minutes, std::string_view scheduleText) {
  return IntToStr(minutes) + "分钟后开始" + std::string(PowerActionWord(action)) + "倒计时（任务：" +
         TextForMessage(scheduleText) + "）";
}

CountdownTexts CountdownTextsFor(std::string_view action) {
  CountdownTexts texts;
  texts.runNowCaption = "立即" + std::string(action);
  texts.cancelCaption = "取消" + std::string(action);
  texts.prompt = "要想" + texts.cancelCaption + "，请按下<" + texts.cancelCaption + ">按钮:剩余";
  texts.caption = "Windows 正在准备" + std::string(action) + "...";
  return texts;
}

std::string CountdownCancelledNotice(std::string_view action) {
  return "已" + CountdownTextsFor(action).cancelCaption + "，监控已暂停。点击此处恢复监控。";
}

std::string PostponeChoiceText(int minutes) { return IntToStr(minutes) + "分钟"; }

std::string MonitoringTip(bool on) { return kTrayTipPrefix + std::string(on ? "启用" : "禁用"); }

Scheduler::Scheduler(const SchedulerPorts& ports) : ports_(ports) {}

void Scheduler::Start() {
  ports_.timers.Switch(TimerId::Countdown, false);
  // A first start has nothing stored, and misses nothing.
  std::optional<ClockReading> lastSeen;
  try {
    lastSeen = MinuteFromText(ports_.lastSeenKey.ReadText(kLastSeenValue));
  } catch (const Error&) {
  }
  if (lastSeen) NoteMissedBetween(*lastSeen, ports_.clock.Now());
  UpdateScan();
}

void Scheduler::UpdateScan() {
  const bool on = monitoring_ && !counting_ && settingsDialogsOpen_ == 0;
  if (on == scanOn_) return;
  scanOn_ = on;
  // Minutes the scan was not running for are not missed: nothing was to run.
  if (!on) lastScan_.reset();
  ports_.timers.Switch(TimerId::Scan, on);
}

void Scheduler::OnScanTimer() {
  const ScanReading reading = ReadScanClock();
  FollowClock(reading);
  const ClockReading& clock = reading.clock;
  if (!lastSeenWritten_ || !SameMinute(*lastSeenWritten_, clock)) WriteLastSeen(clock);
  const ShortDateFormat dateFormat = ports_.clock.DateFormat();
  TaskStore& store = ports_.store;
  const int count = store.settings().taskCount;
  // Where the warning looks ahead to, the same for every task.
  const ClockReading ahead = MinutesAfter(clock, store.settings().warnAheadMinutes);
  // The slots past the end were deleted: their state goes with them.
  if (slots_.size() > static_cast<std::size_t>(std::max(count, 0))) {
    slots_.resize(static_cast<std::size_t>(std::max(count, 0)));
    slots_.shrink_to_fit();
  }
  for (int slot = 1; slot <= count; ++slot) {
    std::string scheduleText;
    try {
      // The flag first: a disabled or empty slot costs the scan one read.
      if (store.ReadTaskValue('D', slot) != kEnabledFlag) continue;
      scheduleText = store.ReadTaskValue('A', slot);
      if (scheduleText.empty()) continue;
      SlotState& state = StateOf(slot, scheduleText);
      const std::optional<Schedule> schedule = ParseSchedule(scheduleText);
      if (!schedule) continue;
      if (const std::string neverDue = WhyNeverDue(*schedule); !neverDue.empty()) {
        ReportBroken(slot, scheduleText, neverDue);
        continue;
      }
      WarnAhead(slot, *schedule, state, ahead, dateFormat);
      if (!ScheduleIsDue(*schedule, clock, ports_.counters, dateFormat)) {
        state.ranThisStretch = false;
        continue;
      }
      if (TakeTurn(state, *schedule, clock)) Dispatch(slot);
    } catch (const Error& error) {
      // A flag that does not read came before the schedule: the report
      // names the task by its schedule all the same, if that reads.
      if (scheduleText.empty()) {
        try {
          scheduleText = store.ReadTaskValue('A', slot);
        } catch (const Error&) {
        }
      }
      ReportBroken(slot, scheduleText, error.what());
    }
  }
}

void Scheduler::ReportBroken(int slot, const std::string& scheduleText, std::string_view reason) {
  // A broken record is told once; telling it at every scan would bury the
  // user in boxes. A change to its text makes it news again.
  const std::string report = "第" + IntToStr(slot) + "个任务“" + TextForMessage(scheduleText) +
                             "”有误，在改正之前不会执行：" + std::string(reason);
  auto [entry, added] = reportedBroken_.try_emplace(slot, report);
  if (!added && entry->second == report) return;
  entry->second = report;
  ports_.view.ReportError(report);
}

void Scheduler::WarnAhead(int slot, const Schedule& schedule, SlotState& state, const ClockReading& ahead,
                          const ShortDateFormat& dateFormat) {
  const std::int32_t minutes = ports_.store.settings().warnAheadMinutes;
  // A countdown that waits keeps every other power task from starting one.
  if (minutes <= 0 || delay_ || schedule.kind == ScheduleKind::Idle) return;
  CountersAhead countersAhead(ports_.counters, static_cast<std::uint32_t>(minutes));
  bool comingUp = false;
  try {
    comingUp = ScheduleIsDue(schedule, ahead, countersAhead, dateFormat);
  } catch (const Error&) {
    // A field that does not convert is told when the task falls due.
    return;
  }
  if (!comingUp) {
    state.warnedThisStretch = false;
    return;
  }
  if (state.warnedThisStretch) return;
  state.warnedThisStretch = true;
  const std::optional<TaskType> type = TaskTypeNamed(ports_.store.ReadTaskValue('B', slot));
  const std::optional<PowerAction> action = type ? PowerActionOf(*type) : std::nullopt;
  if (action && WarnsAhead(*action)) ports_.view.Announce(WarnAheadNotice(*action, minutes, state.scheduleText));
}

Scheduler::SlotState& Scheduler::StateOf(int slot, const std::string& scheduleText) {
  const auto at = static_cast<std::size_t>(slot - 1);
  if (at >= slots_.size()) slots_.resize(at + 1);
  SlotState& state = slots_[at];
  if (state.scheduleText != scheduleText) state = SlotState{scheduleText, {}, false, false};
  return state;
}

bool Scheduler::TakeTurn(SlotState& state, const Schedule& schedule, const ClockReading& clock) {
  // An idle or after-boot task stays due for a whole minute of its counter,
  // which may straddle two clock minutes; it runs once until its counter
  // has moved on. Every other task runs once in each clock minute it is
  // due in, however often the scan comes by in that minute (or comes back
  // to it after a countdown, the settings dialog or standby).
  if (schedule.kind == ScheduleKind::Idle || schedule.kind == ScheduleKind::AfterBoot) {
    if (state.ranThisStretch) return false;
    state.ranThisStretch = true;
    return true;
  }
  // Kept for as far as a replayed jump of the clock reaches, the minutes
  // remembered make the hour daylight saving goes back over run only once.
  std::vector<ClockReading>& ran = state.ranIn;
  if (std::any_of(ran.begin(), ran.end(), [&](const ClockReading& r) { return SameMinute(r, clock); })) return false;
  std::erase_if(ran, [&](const ClockReading& r) {
    const std::int64_t apart = MinutesBetween(r, clock);
    return apart > kLongestReplayedJump || apart < -kLongestReplayedJump;
  });
  ran.push_back(clock);
  return true;
}

void Scheduler::Dispatch(int slot) {
  const std::optional<TaskType> type = TaskTypeNamed(ports_.store.ReadTaskValue('B', slot));
  if (!type) return;
  if (const std::optional<PowerAction> action = PowerActionOf(*type)) {
    // A countdown that waits is the one pending action: postponed, the user
    // has answered "not yet", and another power task due meanwhile would ask
    // again, or act, before the time the user asked for; asked for from
    // outside, it keeps the time it was asked for. It comes with its full
    // countdown.
    if (delay_) return;
    pendingAction_ = *action;
    pendingWakeSetting_ = *action == PowerAction::Hibernate ? ports_.store.ReadTaskValue('C', slot) : std::string();
    pendingSlot_ = slot;
    BeginCountdown();
    return;
  }
  RunAtOnce(*type, slot);
}

void Scheduler::RunAtOnce(TaskType type, int slot) {
  // Work that goes on after its action has returned puts its end into the
  // line of its start: one line per run, as long as that line is still in
  // the ring. The end comes through the window thread, after this returns.
  // The task's texts are read once for both.
  HistoryEntry entry = EntryFor(slot, RunOutcome::Running, {});
  auto started = std::make_shared<std::optional<HistoryMark>>();
  const ActionEnded ended = [&history = ports_.history, started, entry](const ActionResult& end) {
    HistoryEntry finished = entry;
    finished.outcome = end.outcome;
    finished.detail = end.detail;
    history.Finish(*started, finished);
  };
  const ActionResult result = StartAction(type, slot, ended);
  entry.outcome = result.outcome;
  entry.detail = result.detail;
  *started = ports_.history.Record(entry);
}

ActionResult Scheduler::StartAction(TaskType type, int slot, const ActionEnded& ended) {
  Actions& actions = ports_.actions;
  const auto argument = [&] { return ports_.store.ReadTaskValue('C', slot); };
  switch (type) {
    case TaskType::Reminder: actions.ShowReminder(argument()); return {};
    case TaskType::OpenFile:
    case TaskType::OpenFolder: return actions.OpenPath(argument());
    case TaskType::CloseProgram: return actions.CloseProgramByName(FileNamePart(argument()));
    case TaskType::DialUp: return DialUpWithNotice(actions);
    case TaskType::DisableAdapter:
    case TaskType::EnableAdapter: return actions.SetAdapterState(argument(), type == TaskType::EnableAdapter, ended);
    case TaskType::BackupFile: return actions.StartBackup(BackupKind::File, argument(), ended);
    case TaskType::BackupFolder: return actions.StartBackup(BackupKind::Folder, argument(), ended);
    case TaskType::CleanJunk: return actions.CleanJunk();
    default: return {};  // the power actions count down first
  }
}

HistoryEntry Scheduler::EntryFor(int slot, RunOutcome outcome, std::string detail) {
  HistoryEntry entry{ports_.clock.Now(), slot, {}, {}, {}, outcome, std::move(detail)};
  try {
    TaskStore& store = ports_.store;
    entry.scheduleText = store.ReadTaskValue('A', slot);
    entry.taskTypeName = store.ReadTaskValue('B', slot);
    entry.taskArgument = store.ReadTaskValue('C', slot);
  } catch (const Error&) {
    // What could not be read stays empty: the outcome is what matters.
  }
  return entry;
}

HistoryEntry Scheduler::PendingEntry(PowerAction action, RunOutcome outcome, std::string detail) {
  if (pendingSlot_) return EntryFor(*pendingSlot_, outcome, std::move(detail));
  return {ports_.clock.Now(), 0, std::string(kCommandLineSchedule), std::string(PowerActionWord(action)), {},
          outcome, std::move(detail)};
}

std::optional<HistoryMark> Scheduler::RecordPending(PowerAction action, RunOutcome outcome, std::string detail) {
  return ports_.history.Record(PendingEntry(action, outcome, std::move(detail)));
}

void Scheduler::BeginCountdown() {
  const Settings& settings = ports_.store.settings();

  ports_.view.SetCountdownTexts(CountdownTextsFor(PowerActionWord(*pendingAction_)));
  ports_.timers.Switch(TimerId::Countdown, true);
  counting_ = true;
  UpdateScan();
  // Shows the whole time left, not what the last countdown ended on.
  const std::int32_t countdownSeconds = settings.countdownSecondsInForce();
  ports_.view.SetProgress(position_, std::max(countdownSeconds, 0));
  ports_.view.SetRemaining(RemainingText(countdownSeconds - position_));
  ports_.view.AllowCancel(cancelAllowed());
  ports_.view.AllowPostpone(postponeAllowed());
  ports_.view.ShowCountdown();
  UpdateTrayTip();
  const std::string& sound = settings.warningSoundInForce();
  if (!sound.empty()) {
    ports_.sound.PlayLooping(sound);
    loopingSound_ = sound;
  }
}

void Scheduler::OnCountdownTimer() {
  if (!counting_) return;
  const int countdownSeconds = ports_.store.settings().countdownSecondsInForce();
  const int maximum = std::max(countdownSeconds, 0);
  position_ = std::min(position_ + 1, maximum);
  ports_.view.SetProgress(position_, maximum);
  ports_.view.SetRemaining(RemainingText(countdownSeconds - position_));
  if (position_ < countdownSeconds) {
    UpdateTrayTip();
    return;
  }
  // A warning left looping would go on after a standby or hang-up with no
  // window left to stop it from.
  StopLoopingWarning();
  EndCountdown();
  ExecutePendingAction({});
}

void Scheduler::RunPendingNow() {
  if (!counting_) return;
  EndWarningByButton();
  EndCountdown();
  ExecutePendingAction(kRunNowByUser);
}

void Scheduler::CancelCountdown() { CancelCounting(kCancelledByUser); }

void Scheduler::CancelCounting(std::string_view why) {
  if (!counting_ || !cancelAllowed()) return;
  EndWarningByButton();
  EndCountdown();
  const PowerAction action = std::exchange(pendingAction_, std::nullopt).value();
  RecordPending(action, RunOutcome::Cancelled, std::string(why));
  if (!pendingSlot_) return;
  SetMonitoring(false);
  // A grey icon alone is easily missed, and then no task runs for days.
  ports_.view.OfferToResumeMonitoring(CountdownCancelledNotice(PowerActionWord(action)));
}

void Scheduler::PostponeCountdown(int minutes) {
  if (!counting_ || !postponeAllowed()) return;
  // Quiet until the countdown comes back, which starts the warning again.
  StopLoopingWarning();
  EndCountdown();
  // With monitoring off the program starts nothing on its own, and a
  // countdown that would come back is no exception, unless it was asked for.
  if (monitoring_ || !pendingSlot_) {
    RecordPending(*pendingAction_, RunOutcome::Postponed, "推迟" + PostponeChoiceText(minutes));
    DelayCountdown(minutes, true);
  } else {
    DropWaiting(kMonitoringOff);
  }
}

void Scheduler::DropWaiting(std::string_view why) {
  if (const std::optional<PowerAction> action = std::exchange(pendingAction_, std::nullopt))
    RecordPending(*action, RunOutcome::Cancelled, std::string(why));
}

void Scheduler::RequestPowerAction(PowerAction action, int delayMinutes) {
  // The newest request takes the place of a countdown under way or waiting.
  EndDelay();
  if (counting_) {
    StopLoopingWarning();
    EndCountdown();
  }
  DropWaiting(kReplacedFromCommandLine);
  pendingAction_ = action;
  pendingWakeSetting_.clear();
  pendingSlot_.reset();
  if (delayMinutes <= 0) {
    BeginCountdown();
  } else {
    DelayCountdown(delayMinutes, false);
  }
}

Scheduler::CancelOutcome Scheduler::CancelPowerAction() {
  if (!counting_ && !delay_) return CancelOutcome::NothingPending;
  if (!cancelAllowed()) return CancelOutcome::Forbidden;
  if (counting_) {
    CancelCounting(kCancelledFromCommandLine);
    return CancelOutcome::Cancelled;
  }
  // One that waits has not been shown: it goes without a word.
  EndDelay();
  DropWaiting(kCancelledFromCommandLine);
  UpdateTrayTip();
  return CancelOutcome::Cancelled;
}

void Scheduler::DelayCountdown(int minutes, bool postponed) {
  delay_ = CountdownDelay{minutes, postponed};
  ports_.timers.Switch(TimerId::CountdownDelay, true);
  UpdateTrayTip();
}

void Scheduler::OnCountdownDelayTimer() {
  if (!delay_) return;
  if (--delay_->minutesLeft > 0) {
    UpdateTrayTip();
    return;
  }
  EndDelay();
  // A task disabled, deleted or given another action meanwhile has taken
  // back what it asked for.
  if (!PendingTaskStands()) {
    DropWaiting(kTaskWithdrawn);
    UpdateTrayTip();
    return;
  }
  BeginCountdown();
}

bool Scheduler::PendingTaskStands() {
  if (!pendingSlot_) return true;
  try {
    TaskStore& store = ports_.store;
    if (store.ReadTaskValue('D', *pendingSlot_) != kEnabledFlag) return false;
    const std::optional<TaskType> type = TaskTypeNamed(store.ReadTaskValue('B', *pendingSlot_));
    return type && PowerActionOf(*type) == pendingAction_;
  } catch (const Error&) {
    return false;
  }
}

void Scheduler::EndDelay() {
  delay_.reset();
  ports_.timers.Switch(TimerId::CountdownDelay, false);
}

bool Scheduler::cancelAllowed() const { return !ports_.store.settings().policy.noCancel; }

bool Scheduler::postponeAllowed() const { return !ports_.store.settings().policy.noPostpone; }

void Scheduler::PolicyChanged() {
  if (!counting_) return;
  ports_.view.AllowCancel(cancelAllowed());
  ports_.view.AllowPostpone(postponeAllowed());
}

void Scheduler::EndWarningByButton() {
  // The buttons play the warning once, which also ends its loop. With no
  // sound configured (any more) there is nothing to hear, but a loop this
  // countdown started with an earlier setting must still end.
  const std::string& sound = ports_.store.settings().warningSoundInForce();
  if (!sound.empty()) {
    ports_.sound.PlayOnce(sound);
  } else if (loopingSound_) {
    ports_.sound.Stop();
  }
}

void Scheduler::StopLoopingWarning() {
  if (loopingSound_) ports_.sound.Stop();
}

void Scheduler::EndCountdown() {
  loopingSound_.reset();
  position_ = 0;
  ports_.view.SetProgress(0, std::max(ports_.store.settings().countdownSecondsInForce(), 0));
  ports_.view.HideCountdown();
  ports_.timers.Switch(TimerId::Countdown, false);
  counting_ = false;
  UpdateScan();
  UpdateTrayTip();
}

void Scheduler::UpdateTrayTip() {
  std::string tip;
  if (counting_) {
    tip = CountdownTip(PowerActionWord(*pendingAction_), ports_.store.settings().countdownSecondsInForce() - position_);
  } else if (delay_) {
    tip = DelayedTip(PowerActionWord(*pendingAction_), delay_->minutesLeft, delay_->postponed);
  } else {
    tip = MonitoringTip(monitoring_);
  }
  ports_.view.SetTrayTip(tip);
}

void Scheduler::ExecutePendingAction(std::string_view how) {
  const std::optional<PowerAction> action = std::exchange(pendingAction_, std::nullopt);
  if (!action) return;
  Actions& actions = ports_.actions;
  // The scheduled hibernation suspends, as standby does.
  const bool suspends = *action == PowerAction::Standby || *action == PowerAction::Hibernate;
  if (suspends && !CanSleep(SleepKind::Standby, actions)) {
    RecordPending(*action, RunOutcome::Failed, "本机不支持待机");
    return;
  }
  // Written before the action: a shutdown may end the program before the
  // call returns. A failure takes the place of the line.
  HistoryEntry entry = PendingEntry(*action, RunOutcome::Succeeded, std::string(how));
  const std::optional<HistoryMark> mark = ports_.history.Record(entry);
  // Other programs are asked to close only now, right before the action: at
  // the start of the countdown their save prompts would cover it, and a
  // cancel could not give back what had already closed.
  if (ClosesWindowsFirst(*action, ports_.store.settings().closeProgramsInForce())) actions.CloseOtherWindows();
  try {
    switch (*action) {
      case PowerAction::LogOff: actions.LogOff(); return;
      case PowerAction::Standby: actions.Standby(); return;
      case PowerAction::Hibernate: {
        const ClockReading now = ports_.clock.Now();
        HibernateWithWakeNotice(
            WakeDueTime(pendingWakeSetting_, LocalDateTime{now.year, now.month, now.day, now.hour, now.minute}),
            actions);
        return;
      }
      case PowerAction::Restart: actions.Restart(); return;
      case PowerAction::ShutDown: actions.ShutDown(); return;
      case PowerAction::HangUp: HangUpWithNotice(actions); return;
      case PowerAction::FastRestart: actions.FastRestart(); return;
      case PowerAction::FastShutdown: actions.FastShutdown(); return;
    }
  } catch (const Error& error) {
    entry.outcome = RunOutcome::Failed;
    entry.detail = error.what();
    ports_.history.Finish(mark, entry);
    ports_.view.ReportError(error.what());
  }
}

void Scheduler::ToggleMonitoring() { SetMonitoring(!monitoring_); }

void Scheduler::ResumeMonitoring() {
  if (!monitoring_) SetMonitoring(true);
}

void Scheduler::SetMonitoring(bool on) {
  monitoring_ = on;
  // A start after a crash or a power cut with monitoring off then misses
  // nothing, as nothing was to run; the first scan keeps the minute again.
  if (!on) ForgetLastSeen();
  // Switched off, the program starts nothing on its own: a postponed
  // countdown does not come back. One asked for from outside still does.
  if (!on && delay_ && pendingSlot_) {
    EndDelay();
    DropWaiting(kMonitoringOff);
  }
  ports_.view.ShowMonitoring(on);
  UpdateTrayTip();
  UpdateScan();
}

void Scheduler::SettingsDialogOpened() {
  // Only minutes the dialog took from a running scan are made up later.
  if (settingsDialogsOpen_++ == 0 && scanOn_) heldSince_ = ports_.clock.Now();
  UpdateScan();
}

void Scheduler::SettingsDialogClosed() {
  if (settingsDialogsOpen_ > 0 && --settingsDialogsOpen_ == 0 && heldSince_) {
    const ClockReading since = *std::exchange(heldSince_, std::nullopt);
    if (monitoring_ && !counting_) RunWhatFellDueBetween(since, ports_.clock.Now(), true);
  }
  UpdateScan();
}

void Scheduler::RunWhatFellDueBetween(const ClockReading& since, const ClockReading& now, bool intervalsToo) {
  // Each task due in a minute the scan did not see runs once, however many
  // such minutes it had; the minute now is the next scan's. Counted in idle
  // or uptime minutes, a task has no clock minutes to make up.
  const std::int64_t held = std::min(MinutesBetween(since, now), kLongestCaughtUp);
  if (held <= 0) return;
  const ClockReading first = MinutesAfter(now, -held);
  TaskStore& store = ports_.store;
  const int count = store.settings().taskCount;
  for (int slot = 1; slot <= count; ++slot) {
    std::string scheduleText;
    try {
      scheduleText = store.ReadTaskValue('A', slot);
      // A task added or changed in the dialog starts at its next due minute:
      // only what the scan already knew is made up.
      const auto known = static_cast<std::size_t>(slot - 1);
      if (scheduleText.empty() || known >= slots_.size() || slots_[known].scheduleText != scheduleText) continue;
      SlotState& state = slots_[known];
      const std::optional<Schedule> schedule = WallClockSchedule(scheduleText);
      if (!schedule || store.ReadTaskValue('D', slot) != kEnabledFlag) continue;
      if (schedule->kind == ScheduleKind::Interval && !intervalsToo) continue;
      ForEachDueMinute(*schedule, first, held, [&](const ClockReading& at) {
        if (!TakeTurn(state, *schedule, at)) return true;
        Dispatch(slot);
        return false;
      });
    } catch (const Error& error) {
      ReportBroken(slot, scheduleText, error.what());
    }
  }
}

void Scheduler::ForEachDueMinute(const Schedule& schedule, const ClockReading& first, std::int64_t minutes,
                                 const std::function<bool(const ClockReading&)>& onDue) {
  const ShortDateFormat dateFormat = ports_.clock.DateFormat();
  for (std::int64_t m = 0; m < minutes; ++m) {
    const ClockReading at = MinutesAfter(first, m);
    if (ScheduleIsDue(schedule, at, ports_.counters, dateFormat) && !onDue(at)) return;
  }
}

Scheduler::ScanReading Scheduler::ReadScanClock() {
  return {ports_.clock.Now(), ports_.clock.TickMs(), ports_.clock.ZoneBiasMinutes()};
}

void Scheduler::FollowClock(const ScanReading& now) {
  const std::optional<ScanReading> last = std::exchange(lastScan_, now);
  if (!last) return;
  const std::int64_t wallMinutes = MinutesBetween(last->clock, now.clock);
  const std::int64_t realMinutes =
      now.tickMs > last->tickMs ? static_cast<std::int64_t>((now.tickMs - last->tickMs) / 60000) : 0;
  // The readings are whole minutes, the tick count is not: a minute either
  // way is time passing.
  const std::int64_t jump = wallMinutes - realMinutes;
  const bool newZone = now.zoneBiasMinutes != last->zoneBiasMinutes;
  if (newZone || jump > kLongestReplayedJump || jump < -kLongestReplayedJump) {
    ports_.history.Record({now.clock, 0, {}, {}, {}, RunOutcome::ClockChanged,
                     "时钟由" + MinuteText(last->clock) + "调整为" + MinuteText(now.clock) +
                         (newZone ? "（时区已更改）" : "") + "，其间的任务未补运行"});
  } else if (jump > 1) {
    // Spring forward, or a small correction: the skipped minutes' tasks
    // run now, a power action through its countdown as always.
    RunWhatFellDueBetween(last->clock, now.clock, false);
  } else if (jump >= -1 && wallMinutes > 1) {
    // Real time passed without a scan: the machine slept (with no word of
    // it reaching the program yet) or the program was held up.
    NoteMissedBetween(last->clock, now.clock);
  }
}

void Scheduler::NoteMissedBetween(const ClockReading& since, const ClockReading& now) {
  const std::int64_t minutes = std::min(MinutesBetween(since, now) - 1, kLongestCountedGap);
  if (minutes <= 0) return;
  const ClockReading first = MinutesAfter(now, -minutes);
  const ClockReading lastMissable = MinutesAfter(now, -1);
  TaskStore& store = ports_.store;
  const bool catchUp = store.settings().catchUpMissedRuns;
  const int count = store.settings().taskCount;
  for (int slot = 1; slot <= count; ++slot) {
    try {
      const std::string scheduleText = store.ReadTaskValue('A', slot);
      if (scheduleText.empty() || store.ReadTaskValue('D', slot) != kEnabledFlag) continue;
      const std::optional<Schedule> schedule = WallClockSchedule(scheduleText);
      if (!schedule) continue;
      // One entry per task, however many runs it missed: an every-minute
      // task over a weekend must not push everything else out of the ring.
      std::int64_t missed = 0;
      ClockReading last;
      ForEachDueMinute(*schedule, first, minutes, [&](const ClockReading& at) {
        ++missed;
        last = at;
        return true;
      });
      if (missed == 0) continue;
      HistoryEntry entry = EntryFor(slot, RunOutcome::Missed,
                                    "程序未运行期间（" + MinuteText(first) + "至" + MinuteText(lastMissable) +
                                        "）错过" + IntToStr(missed) + "次");
      entry.when = last;
      ports_.history.Record(entry);
      const std::optional<TaskType> type = TaskTypeNamed(store.ReadTaskValue('B', slot));
      if (catchUp && type && CaughtUpWhenMissed(*type) && MinutesBetween(last, now) <= kLongestCaughtUp)
        catchUps_[slot] = scheduleText;
    } catch (const Error&) {
      // A broken record is reported by the scan.
    }
  }
  if (!catchUps_.empty()) ports_.timers.Switch(TimerId::CatchUp, true);
}

void Scheduler::OnCatchUpTimer() {
  ports_.timers.Switch(TimerId::CatchUp, false);
  const std::map<int, std::string> due = std::exchange(catchUps_, {});
  // With monitoring off the program starts nothing on its own.
  if (!monitoring_) return;
  TaskStore& store = ports_.store;
  for (const auto& [slot, scheduleText] : due) {
    try {
      // A task changed or disabled meanwhile has been seen to by the user.
      if (store.ReadTaskValue('A', slot) != scheduleText || store.ReadTaskValue('D', slot) != kEnabledFlag) continue;
      const std::optional<TaskType> type = TaskTypeNamed(store.ReadTaskValue('B', slot));
      if (type && CaughtUpWhenMissed(*type)) Dispatch(slot);
    } catch (const Error&) {
    }
  }
}

void Scheduler::OnSuspend() {
  const ClockReading now = ports_.clock.Now();
  WriteLastSeen(now);
  if (!counting_) return;
  // Left running, the countdown would run out the moment the machine wakes
  // and shut it down under the user who just woke it. Monitoring stays on:
  // the user did not cancel anything.
  StopLoopingWarning();
  EndCountdown();
  const PowerAction action = std::exchange(pendingAction_, std::nullopt).value();
  RecordPending(action, RunOutcome::Cancelled, kCountdownEndedBySleep);
  // The scan comes back with the countdown gone: the time asleep is held
  // against the minute of the sleep.
  if (scanOn_) lastScan_ = ReadScanClock();
}

void Scheduler::OnResume() {
  // A delay counts the minutes the machine is awake: the user asked for so
  // many minutes of their own time, and a countdown must not meet them the
  // moment they wake the machine. Its minute starts afresh.
  if (delay_) ports_.timers.Switch(TimerId::CountdownDelay, true);
  if (scanOn_) OnScanTimer();
}

void Scheduler::KeepLastSeen() { WriteLastSeen(ports_.clock.Now()); }

void Scheduler::WriteLastSeen(const ClockReading& clock) {
  // Only minutes watched over count: with monitoring off nothing was to
  // run, so the minute is not kept (see SetMonitoring).
  if (!monitoring_) return;
  try {
    ports_.lastSeenKey.WriteText(kLastSeenValue, MinuteText(clock));
    lastSeenWritten_ = clock;
  } catch (const Error&) {
    // Without it the next start misses nothing, as a first start does.
  }
}

void Scheduler::ForgetLastSeen() {
  lastSeenWritten_.reset();
  try {
    ports_.lastSeenKey.DeleteValue(kLastSeenValue);
  } catch (const Error&) {
    // The minute stays behind: a start after a crash counts the time since
    // as missed, in the history only, unless catching up is wanted.
  }
}

}  // namespace zorvik

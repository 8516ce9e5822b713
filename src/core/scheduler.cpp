#include "scheduler.h"

#include <algorithm>
#include <array>
#include <utility>

#include "error.h"
#include "grammar.h"

namespace zorvik {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kPowerTable = {{
    {"断开拨号", "断开拨号"},
    {"注销计算机", "注销"},
    {"待机计算机", "待机"},
    {"休眠计算机", "休眠"},
    {"重启计算机", "重启"},
    {"关闭计算机", "关机"},
    {"快速重启", "快速重启"},
    {"快速关机", "快速关机"},
}};

constexpr std::array<std::string_view, 10> kImmediateTypes = {
    "提醒", "打开文件", "打开文件夹", "关闭程序", "拨号连接",
    "禁用网卡", "启用网卡", "备份文件", "备份文件夹", "清理系统垃圾"};

std::string RemainingText(int seconds) { return IntToStr(seconds) + " 秒"; }

}  // namespace

CountdownTexts CountdownTextsFor(std::string_view action) {
  CountdownTexts texts;
  texts.button1 = "立即" + std::string(action);
  texts.button2 = "取消" + std::string(action);
  texts.label1 = "要想" + texts.button2 + "，请按下<" + texts.button2 + ">按钮:剩余";
  texts.caption = "Windows 正在准备" + std::string(action) + "...";
  return texts;
}

std::string_view PendingActionFor(std::string_view taskTypeName) {
  for (const auto& [type, action] : kPowerTable)
    if (type == taskTypeName) return action;
  return {};
}

Scheduler::Scheduler(const SchedulerPorts& ports) : ports_(ports) {}

void Scheduler::Start() {
  ports_.timers.Switch(TimerId::Countdown, false);
  ports_.timers.Switch(TimerId::Pause, false);
  UpdateScan();
}

void Scheduler::UpdateScan() {
  const bool on = monitoring_ && !pausing_ && !counting_ && settingsDialogsOpen_ == 0;
  if (on == scanOn_) return;
  scanOn_ = on;
  ports_.timers.Switch(TimerId::Scan, on);
}

void Scheduler::OnScanTimer() {
  const ClockReading clock = ports_.clock.Now();
  const ShortDateFormat dateFormat = ports_.clock.DateFormat();
  const int count = ports_.store.settings().taskCount;
  for (int slot = 1; slot <= count; ++slot) {
    std::string scheduleText;
    try {
      scheduleText = ports_.store.ReadTaskValue('A', slot);
      if (scheduleText.empty()) continue;
      const std::string flag = ports_.store.ReadTaskValue('D', slot);
      if (IsDue(slot, scheduleText, flag, clock, dateFormat)) Dispatch(slot);
    } catch (const Error& error) {
      // A broken record is told once; telling it at every scan would bury
      // the user in boxes. A change to its text makes it news again.
      const std::string report = "第" + IntToStr(slot) + "个任务“" + scheduleText +
                                 "”有误，在改正之前不会执行：" + error.what();
      auto [entry, added] = reportedBroken_.try_emplace(slot, report);
      if (!added && entry->second == report) continue;
      entry->second = report;
      ports_.view.ReportError(report);
    }
  }
}

bool Scheduler::IsDue(int slot, const std::string& scheduleText, const std::string& flag,
                      const ClockReading& clock, const ShortDateFormat& dateFormat) {
  const std::optional<ScheduleKind> kind = ScheduleKindOf(scheduleText);
  if (!kind || flag != kEnabledFlag) return false;
  if (!MatchSchedule(*kind, scheduleText, clock, ports_.counters, dateFormat)) return false;

  // A task whose minute still matches when the scan comes back (a short
  // countdown, a return from standby) has had its turn in this minute.
  const Minute minute{clock.year, clock.month, clock.day, clock.hour, clock.minute};
  auto [entry, added] = lastDispatch_.try_emplace(slot, Dispatched{minute, scheduleText});
  if (!added) {
    if (entry->second.minute == minute && entry->second.scheduleText == scheduleText) return false;
    entry->second = Dispatched{minute, scheduleText};
  }
  return true;
}

void Scheduler::Dispatch(int slot) {
  const std::string type = ports_.store.ReadTaskValue('B', slot);
  Actions& actions = ports_.actions;
  const auto argument = [&] { return ports_.store.ReadTaskValue('C', slot); };

  if (std::find(kImmediateTypes.begin(), kImmediateTypes.end(), type) != kImmediateTypes.end()) {
    if (type == "提醒") {
      actions.ShowReminder(argument());
    } else if (type == "打开文件" || type == "打开文件夹") {
      actions.OpenPath(argument());
    } else if (type == "关闭程序") {
      actions.CloseProgramByName(FileNamePart(argument()));
    } else if (type == "拨号连接") {
      actions.DialUp();
    } else if (type == "禁用网卡" || type == "启用网卡") {
      actions.SetAdapterState(argument(), type == "启用网卡");
    } else if (type == "备份文件" || type == "备份文件夹") {
      actions.StartBackup(type, argument());
    } else if (type == "清理系统垃圾") {
      actions.CleanJunk();
    }
    // The pause lets the minute pass; a second immediate task in the same
    // scan does not stretch it.
    if (!pausing_) {
      pausing_ = true;
      ports_.timers.Switch(TimerId::Pause, true);
      UpdateScan();
    }
    return;
  }

  const std::string_view action = PendingActionFor(type);
  if (action.empty()) return;
  BeginCountdown(action, action == "休眠" ? argument() : std::string());
}

void Scheduler::BeginCountdown(std::string_view action, std::string_view wakeSetting) {
  pendingAction_ = action;
  pendingWakeSetting_ = wakeSetting;
  const Settings& settings = ports_.store.settings();

  ports_.view.SetCountdownTexts(CountdownTextsFor(action));
  ports_.timers.Switch(TimerId::Countdown, true);
  counting_ = true;
  UpdateScan();
  // Shows the whole time left, not what the last countdown ended on.
  ports_.view.SetProgress(position_, std::max(settings.countdownSeconds, 0));
  ports_.view.SetRemaining(RemainingText(settings.countdownSeconds - position_));
  ports_.view.ShowCountdown();
  if (!settings.warningSoundPath.empty()) ports_.sound.PlayLooping(settings.warningSoundPath);

  const bool suspends = action == "待机" || action == "休眠";
  const bool endsSession = action == "注销" || action == "重启" || action == "关机" || action == "快速重启" ||
                           action == "快速关机";
  if ((suspends && settings.closeProgramsBeforeStandby == 1) || endsSession) ports_.actions.CloseOtherWindows();
}

void Scheduler::OnCountdownTimer() {
  if (!counting_) return;
  const int countdownSeconds = ports_.store.settings().countdownSeconds;
  const int maximum = std::max(countdownSeconds, 0);
  position_ = std::min(position_ + 1, maximum);
  ports_.view.SetProgress(position_, maximum);
  ports_.view.SetRemaining(RemainingText(countdownSeconds - position_));
  if (position_ < countdownSeconds) return;
  EndCountdown();
  ExecutePendingAction();
}

void Scheduler::RunPendingNow() {
  if (!counting_) return;
  const std::string& sound = ports_.store.settings().warningSoundPath;
  if (!sound.empty()) ports_.sound.PlayOnce(sound);
  EndCountdown();
  ExecutePendingAction();
}

void Scheduler::CancelCountdown() {
  if (!counting_) return;
  const std::string& sound = ports_.store.settings().warningSoundPath;
  // Playing it once is what ends a looping warning; with none configured
  // there is nothing to end and nothing to hear.
  if (!sound.empty()) ports_.sound.PlayOnce(sound);
  EndCountdown();
  pendingAction_.clear();
  SetMonitoring(false);
}

void Scheduler::EndCountdown() {
  position_ = 0;
  ports_.view.SetProgress(0, std::max(ports_.store.settings().countdownSeconds, 0));
  ports_.view.HideCountdown();
  ports_.timers.Switch(TimerId::Countdown, false);
  counting_ = false;
  UpdateScan();
}

void Scheduler::ExecutePendingAction() {
  const std::string action = std::exchange(pendingAction_, std::string());
  Actions& actions = ports_.actions;
  try {
    if (action == "注销") {
      actions.LogOff();
    } else if (action == "待机") {
      actions.Standby();
    } else if (action == "休眠") {
      const ClockReading now = ports_.clock.Now();
      actions.HibernateWithWake(
          WakeDueTime(pendingWakeSetting_, LocalDateTime{now.year, now.month, now.day, now.hour, now.minute}));
    } else if (action == "重启") {
      actions.Restart();
    } else if (action == "关机") {
      actions.ShutDown();
    } else if (action == "断开拨号") {
      HangUpWithNotice(actions);
    } else if (action == "快速重启") {
      actions.FastRestart();
    } else if (action == "快速关机") {
      actions.FastShutdown();
    }
  } catch (const Error& error) {
    ports_.view.ReportError(error.what());
  }
}

void Scheduler::OnPauseTimer() {
  pausing_ = false;
  ports_.timers.Switch(TimerId::Pause, false);
  UpdateScan();
}

void Scheduler::ToggleMonitoring() { SetMonitoring(!monitoring_); }

void Scheduler::SetMonitoring(bool on) {
  monitoring_ = on;
  ports_.view.ShowMonitoring(on);
  UpdateScan();
}

void Scheduler::SettingsDialogOpened() {
  ++settingsDialogsOpen_;
  UpdateScan();
}

void Scheduler::SettingsDialogClosed() {
  if (settingsDialogsOpen_ > 0) --settingsDialogsOpen_;
  UpdateScan();
}

}  // namespace zorvik

// The six-second scan, the dispatch of due tasks, the countdown before a
// power task and the monitoring switch: every decision the running program
// makes between start-up and exit. The main window drives it with its timer
// and button messages and shows what it is told to show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "actions.h"
#include "date_format.h"
#include "key_value_store.h"
#include "run_history.h"
#include "schedule.h"
#include "scheduler_ports.h"
#include "task_store.h"
#include "task_type.h"

namespace zorvik {

// The texts of the countdown window for an action word ("关机", "断开拨号"...).
CountdownTexts CountdownTextsFor(std::string_view action);

// What the tray tells after the countdown for an action word was cancelled.
std::string CountdownCancelledNotice(std::string_view action);

// The delays, in minutes, the countdown window offers to postpone by, and
// the one it offers first.
inline constexpr int kPostponeMinutes[] = {5, 10, 15, 30, 60};
inline constexpr std::size_t kDefaultPostponeChoice = 1;

// A delay as the window lists it: "10分钟".
std::string PostponeChoiceText(int minutes);

// What the tray announces the warn-ahead minutes before a task's countdown:
// "5分钟后开始关机倒计时（任务：每天23时0分）".
std::string WarnAheadNotice(PowerAction action, int minutes, std::string_view scheduleText);

// The tray tip while no countdown runs or waits: "Zorvik2024-启用".
std::string MonitoringTip(bool on);

// What the history shows as the schedule of a power action asked for from
// the command line, which has no task.
inline constexpr std::string_view kCommandLineSchedule = "命令行请求";

struct SchedulerPorts {
  TaskStore& store;
  Actions& actions;
  Timers& timers;
  Clock& clock;
  MinuteCounters& counters;
  SchedulerView& view;
  WarningSound& sound;
  RunHistory& history;
  // Where the minute the program last saw the clock in is kept for the
  // next start (the history's key).
  KeyValueStore& lastSeenKey;
};

// The value of lastSeenKey that holds that minute, "2024-05-15 14:01".
inline constexpr char kLastSeenValue[] = "LastSeen";

// What ends a countdown still running when the machine goes to sleep.
inline constexpr char kCountdownEndedBySleep[] = "电脑进入睡眠时倒计时尚未结束";

// How far the wall clock may jump forward, in minutes, and still have the
// minutes it skipped run; a larger jump, or a new time zone, is a correction
// that nothing is replayed for.
inline constexpr std::int64_t kLongestReplayedJump = 180;

class Scheduler {
 public:
  explicit Scheduler(const SchedulerPorts& ports);

  // Start-up: the scan runs, the countdown timer is off, monitoring is on
  // (the tray keeps the application icon until the first switch).
  void Start();

  void OnScanTimer();  // one scan
  void OnCountdownTimer();  // one second of countdown
  void RunPendingNow();  // do it now
  void CancelCountdown();  // cancel, unless the policy forbids it
  bool cancelAllowed() const;
  // The countdown hides and comes back in full after `minutes`, once, for
  // this run of the program only: the schedule stays as it is. Unless the
  // policy forbids it.
  void PostponeCountdown(int minutes);
  bool postponeAllowed() const;
  // The administrator's policy has been read anew.
  void PolicyChanged();

  // A power action asked for from outside the schedule (the command line):
  // its countdown starts once `delayMinutes` minutes have passed, at once
  // for 0. It takes the place of an earlier request still waiting and of a
  // countdown under way.
  void RequestPowerAction(PowerAction action, int delayMinutes);
  void OnCountdownDelayTimer();  // one minute of a postponement or a requested delay
  // Drops a request still waiting and cancels a countdown under way as its
  // cancel button does.
  enum class CancelOutcome { Cancelled, NothingPending, Forbidden };
  CancelOutcome CancelPowerAction();

  void ToggleMonitoring();  // the monitoring switch of the tray menu
  // The offer a cancel made was taken: monitoring comes back on, unless the
  // user has switched it on meanwhile.
  void ResumeMonitoring();
  bool monitoring() const { return monitoring_; }
  bool counting() const { return counting_; }

  // The settings dialog holds the scan while it is open; each task that fell
  // due meanwhile runs once when the last dialog closes.
  void SettingsDialogOpened();
  void SettingsDialogClosed();

  // The machine goes to sleep: the minute is kept, and a countdown under
  // way ends, for it must not run out under the user who wakes the machine.
  void OnSuspend();
  // The machine has woken: the runs it slept through are found at once.
  void OnResume();
  // Two minutes after a start or a wake: each missed task of the kinds
  // that may be caught up runs once, if the user wants it.
  void OnCatchUpTimer();
  // The session ends or the program exits: the minute is kept for the next
  // start to find the runs missed meanwhile.
  void KeepLastSeen();

 private:
  // What the scan keeps of a slot between scans, for as long as its text
  // stays the same: a new text starts afresh. The schedule itself is parsed
  // again at each scan, which costs little beside reading its text, so that
  // a long list of tasks holds little more than its texts between scans.
  struct SlotState {
    std::string scheduleText;
    // The clock minutes the task ran in, as far back as a jump of the clock
    // may bring them round again.
    std::vector<ClockReading> ranIn;
    // A task counted in idle or uptime minutes has run in this stretch of
    // its counter and waits for a scan that finds it not due.
    bool ranThisStretch = false;
    // The countdown coming up has been announced, and the scan waits for
    // one that finds it no longer coming up in the warn-ahead minutes.
    bool warnedThisStretch = false;
  };

  SlotState& StateOf(int slot, const std::string& scheduleText);
  // Whether a due task has not had its run yet; notes the run.
  static bool TakeTurn(SlotState& state, const Schedule& schedule, const ClockReading& clock);
  void ReportBroken(int slot, const std::string& scheduleText, std::string_view reason);
  // Runs once each task due in a minute from `since` up to `now` that the
  // scan did not see; an interval task only when `intervalsToo`.
  void RunWhatFellDueBetween(const ClockReading& since, const ClockReading& now, bool intervalsToo);
  // Calls `onDue` for each of `minutes` minutes from `first` the schedule
  // is due in, oldest first, until it returns false.
  void ForEachDueMinute(const Schedule& schedule, const ClockReading& first, std::int64_t minutes,
                        const std::function<bool(const ClockReading&)>& onDue);
  struct ScanReading {
    ClockReading clock;
    std::uint64_t tickMs = 0;
    std::int32_t zoneBiasMinutes = 0;
  };
  ScanReading ReadScanClock();
  // Holds the wall clock against the tick count since the last scan: runs
  // what a small jump forward skipped, records a correction, or finds the
  // runs missed while the program could not scan (asleep, held up).
  void FollowClock(const ScanReading& now);
  // Records each clock-kind task due between the two minutes (neither
  // included) as missed, once with its count, and queues the ones to catch up.
  void NoteMissedBetween(const ClockReading& since, const ClockReading& now);
  void WriteLastSeen(const ClockReading& clock);
  void ForgetLastSeen();
  // Announces a shutdown or restart task whose countdown starts exactly the
  // warn-ahead minutes from now, at `ahead`, once.
  void WarnAhead(int slot, const Schedule& schedule, SlotState& state, const ClockReading& ahead,
                 const ShortDateFormat& dateFormat);
  void Dispatch(int slot);
  void RunAtOnce(TaskType type, int slot);
  ActionResult StartAction(TaskType type, int slot, const ActionEnded& ended);
  // The history's entry of what became of the task in `slot`, with its
  // texts as they read now.
  HistoryEntry EntryFor(int slot, RunOutcome outcome, std::string detail);
  // The same for the pending power action, a task's or one asked for from
  // the command line, and its recording.
  HistoryEntry PendingEntry(PowerAction action, RunOutcome outcome, std::string detail);
  std::optional<HistoryMark> RecordPending(PowerAction action, RunOutcome outcome, std::string detail);
  // Ends the running countdown as its cancel button does; `why` goes into
  // the history.
  void CancelCounting(std::string_view why);
  // Drops the pending action of a countdown that waits, for `why`.
  void DropWaiting(std::string_view why);
  // Counts down to the pending action from the full length.
  void BeginCountdown();
  // The pending action's countdown starts again after `minutes`.
  void DelayCountdown(int minutes, bool postponed);
  // Whether the pending countdown's task still asks for it: enabled, with
  // the same action.
  bool PendingTaskStands();
  void EndDelay();
  void EndWarningByButton();
  void StopLoopingWarning();
  void EndCountdown();
  // The tip tells what a running or postponed countdown will do and when,
  // or else the monitoring state.
  void UpdateTrayTip();
  // `how` it came to be carried out goes into the history.
  void ExecutePendingAction(std::string_view how);
  void SetMonitoring(bool on);
  // The scan timer runs exactly while nothing holds the scan.
  void UpdateScan();

  const SchedulerPorts ports_;

  bool monitoring_ = true;
  bool counting_ = false;
  int settingsDialogsOpen_ = 0;
  // When the first open settings dialog took the scan away.
  std::optional<ClockReading> heldSince_;
  bool scanOn_ = false;

  std::optional<PowerAction> pendingAction_;
  std::string pendingWakeSetting_;
  // The task whose countdown is pending; none for one asked for from outside,
  // which no task would start again: its cancel leaves monitoring alone.
  std::optional<int> pendingSlot_;
  // A countdown that waits, its action pending: postponed by the user, or
  // asked for from outside to start later.
  struct CountdownDelay {
    int minutesLeft = 0;
    bool postponed = false;
  };
  std::optional<CountdownDelay> delay_;
  int position_ = 0;
  // The warning the running countdown started, to be stopped with it even
  // when the setting has changed meanwhile.
  std::optional<std::string> loopingSound_;


  // The scan before this one, to hold the clock against; none while the
  // scan is off.
  std::optional<ScanReading> lastScan_;
  std::optional<ClockReading> lastSeenWritten_;
  // Missed tasks waiting to be caught up, each with the text it was missed with.
  std::map<int, std::string> catchUps_;

  // Slot n's state at n - 1; as many as the scan last found slots.
  std::vector<SlotState> slots_;
  // The report each slot's broken record was last told with.
  std::map<int, std::string> reportedBroken_;
};

}  // namespace zorvik

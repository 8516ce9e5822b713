// The six-second scan, the dispatch of due tasks, the countdown before a
// power task and the monitoring switch: every decision the running program
// makes between start-up and exit. The main window drives it with its timer
// and button messages and shows what it is told to show.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "actions.h"
#include "date_format.h"
#include "schedule.h"
#include "task_store.h"
#include "task_type.h"

namespace zorvik {

// The scan timer, the countdown's one-second tick, and the end of the pause
// after an immediate task.
enum class TimerId { Scan, Countdown, Pause };

// Intervals of the three timers, in milliseconds.
inline constexpr unsigned kTimerIntervalMs[] = {6000, 1000, 60000};

class Timers {
 public:
  virtual ~Timers() = default;
  // Switching a timer on starts a full interval.
  virtual void Switch(TimerId timer, bool on) = 0;
};

// The local clock and the date format in force, read once per scan.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading Now() = 0;
  virtual ShortDateFormat DateFormat() = 0;
};

struct CountdownTexts {
  std::string caption, label1, button1, button2;
  bool operator==(const CountdownTexts&) const = default;
};

// The countdown window and the tray's monitoring state, as the user sees them.
class SchedulerView {
 public:
  virtual ~SchedulerView() = default;
  virtual void SetCountdownTexts(const CountdownTexts& texts) = 0;
  virtual void SetRemaining(std::string_view label2) = 0;
  virtual void SetProgress(int position, int maximum) = 0;
  virtual void ShowCountdown() = 0;
  virtual void HideCountdown() = 0;
  // Check mark, tray icon and tip together.
  virtual void ShowMonitoring(bool on) = 0;
  // An error for the error box; shown after the current handler returns.
  virtual void ReportError(std::string_view message) = 0;
};

class WarningSound {
 public:
  virtual ~WarningSound() = default;
  virtual void PlayLooping(std::string_view path) = 0;
  // Returns when the sound has ended; replaces a looping one.
  virtual void PlayOnce(std::string_view path) = 0;
};

// The texts of the countdown window for an action word ("关机", "断开拨号"...).
CountdownTexts CountdownTextsFor(std::string_view action);

struct SchedulerPorts {
  TaskStore& store;
  Actions& actions;
  Timers& timers;
  Clock& clock;
  MinuteCounters& counters;
  SchedulerView& view;
  WarningSound& sound;
};

class Scheduler {
 public:
  explicit Scheduler(const SchedulerPorts& ports);

  // Start-up: the scan runs, the countdown timer is off, monitoring is on
  // (the tray keeps the application icon until the first switch).
  void Start();

  void OnScanTimer();  // one scan
  void OnPauseTimer();  // end of the pause after an immediate task
  void OnCountdownTimer();  // one second of countdown
  void RunPendingNow();  // do it now
  void CancelCountdown();  // cancel

  void ToggleMonitoring();  // the monitoring switch of the tray menu
  bool monitoring() const { return monitoring_; }
  bool counting() const { return counting_; }

  // The settings dialog holds the scan while it is open.
  void SettingsDialogOpened();
  void SettingsDialogClosed();

 private:
  struct Minute {
    int year = -1, month = 0, day = 0, hour = 0, minute = 0;
    bool operator==(const Minute&) const = default;
  };
  struct Dispatched {
    Minute minute;
    std::string scheduleText;
  };

  // The schedule of a slot's text, parsed when the text is new to the slot.
  const std::optional<Schedule>& ScheduleOf(int slot, const std::string& scheduleText);
  // Whether the slot has not yet run in this minute with this text; notes the run.
  bool FirstRunThisMinute(int slot, const std::string& scheduleText, const ClockReading& clock);
  void Dispatch(int slot);
  void RunAtOnce(TaskType type, int slot);
  void BeginCountdown(PowerAction action, std::string_view wakeSetting);
  void EndCountdown();
  void ExecutePendingAction();
  void SetMonitoring(bool on);
  // The scan timer runs exactly while nothing holds the scan.
  void UpdateScan();

  const SchedulerPorts ports_;

  bool monitoring_ = true;
  bool pausing_ = false;
  bool counting_ = false;
  int settingsDialogsOpen_ = 0;
  bool scanOn_ = false;

  std::optional<PowerAction> pendingAction_;
  std::string pendingWakeSetting_;
  int position_ = 0;

  struct Parsed {
    std::string scheduleText;
    std::optional<Schedule> schedule;
  };
  std::map<int, Parsed> parsed_;
  std::map<int, Dispatched> lastDispatch_;
  // The ScheduleText of each slot whose error the user has been shown.
  std::map<int, std::string> reportedBroken_;
};

}  // namespace zorvik

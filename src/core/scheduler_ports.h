// What the scheduler needs of the running program: its timers, the clock,
// the countdown window and the warning sound. The platform and the main
// window implement them; tests put fakes in their place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "date_format.h"
#include "schedule.h"

namespace zorvik {

// The scan timer, the countdown's one-second tick, the minute of a
// countdown that waits (postponed, or asked for to start later) and the
// wait before missed runs are caught up after a start or a wake.
enum class TimerId { Scan, Countdown, CountdownDelay, CatchUp };

// Intervals of the timers, in milliseconds.
inline constexpr unsigned kTimerIntervalMs[] = {6000, 1000, 60000, 120000};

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
  // Milliseconds of real time from some fixed start, the time asleep
  // included: a wall clock that moved as far has not jumped, however long
  // the machine slept.
  virtual std::uint64_t TickMs() = 0;
  // The time zone's offset from UTC in minutes, daylight saving left out,
  // so that it changes with the time zone only.
  virtual std::int32_t ZoneBiasMinutes() = 0;
};

struct CountdownTexts {
  std::string caption, prompt, runNowCaption, cancelCaption;
  bool operator==(const CountdownTexts&) const = default;
};

// The countdown window and the tray's monitoring state, as the user sees them.
class SchedulerView {
 public:
  virtual ~SchedulerView() = default;
  virtual void SetCountdownTexts(const CountdownTexts& texts) = 0;
  virtual void SetRemaining(std::string_view text) = 0;
  virtual void SetProgress(int position, int maximum) = 0;
  virtual void ShowCountdown() = 0;
  virtual void HideCountdown() = 0;
  // The cancel button, and the keys and the close box that cancel, work
  // only while allowed; so does postponing.
  virtual void AllowCancel(bool allowed) = 0;
  virtual void AllowPostpone(bool allowed) = 0;
  // Check mark and tray icon together.
  virtual void ShowMonitoring(bool on) = 0;
  // The tray icon's tip, the icon staying as it is.
  virtual void SetTrayTip(std::string_view tip) = 0;
  // Tells the user that a cancel has paused monitoring and offers to resume
  // it; taking the offer comes back as Scheduler::ResumeMonitoring.
  virtual void OfferToResumeMonitoring(std::string_view notice) = 0;
  // A notice at the tray icon that asks nothing of the user: clicking it
  // changes nothing.
  virtual void Announce(std::string_view notice) = 0;
  // An error for the error box; shown after the current handler returns.
  virtual void ReportError(std::string_view message) = 0;
};

class WarningSound {
 public:
  virtual ~WarningSound() = default;
  virtual void PlayLooping(std::string_view path) = 0;
  // Returns when the sound has ended; replaces a looping one.
  virtual void PlayOnce(std::string_view path) = 0;
  // Ends whatever is playing.
  virtual void Stop() = 0;
};

}  // namespace zorvik
